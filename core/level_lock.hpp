// The level lock of the main page's buttons: most of them open in the main village at some level and
// always stand in a colonised village.
#pragma once

#include "core/game_state.hpp"

namespace kv {

// True in the main village while the level is below lvl.
inline bool main_village_below(int lvl) {
    return gs().village.empty() && gs().lvl < lvl;
}

}  // namespace kv
