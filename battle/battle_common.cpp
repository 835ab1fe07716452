#include "battle/battle_common.hpp"

#include <cmath>
#include <cstdio>

#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

int village_v() {
    if (gs().village.empty()) return 0;
    return village_number();
}

bool in_main_village() { return gs().village.empty(); }

eng::Colour shield_tint() {
    // Hue 255, saturation 255, value 128 on the 0..255 scales.
    return gs().shield == 100 ? eng::make_colour(128, 0, 0) : eng::c_white;
}

void count_enemy_off() {
    GameState& s = gs();
    s.en_left -= 1;
    if (s.en_left == 0) play_snd(snd_victory);
}

std::string number_text(double v) {
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string((long long)v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace kv
