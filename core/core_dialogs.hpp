// The dialog kinds of the start-up itself: the new game and the log-in, which nothing raises today.
#pragma once

namespace kv {

void register_core_dialogs();

}  // namespace kv
