// What the alliance screens' buttons share: raising the question dialog of an alliance kind.
#pragma once

#include <string>

namespace kv {

class obj_q;

// Plays the click, sets q and click and makes the dialog at the room's centre.
obj_q& raise_alliance_dialog(const char* kind, const std::string& click);

}  // namespace kv
