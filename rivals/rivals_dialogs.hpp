// The dialog kinds of the army orders and the alliances: attack, join, leave, throw-out, donate,
// withdraw, a new member place and war; and the info buttons CANCEL sweeps away.
#pragma once

namespace kv {

void register_rivals_dialogs();

}  // namespace kv
