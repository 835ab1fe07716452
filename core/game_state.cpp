/*
 * Holds the one game state, created on first use, and restores its defaults.
 */
#include "core/game_state.hpp"

#include "core/client_config.hpp"

namespace kv {

GameState& gs() {
    static GameState state;
    return state;
}

void reset_game_state() {
    GameState& s = gs();
    // Saved first because the assignment below overwrites every member.
    std::string reg = s.reg_id;
    s = GameState{};
    s.reg_id = reg;
    s.link = cfg().default_server;
}

int village_number() {
    const std::string& v = gs().village;
    if (v.empty()) return 1;
    if (v == "2" || v == "3" || v == "4") return v[0] - '0';
    return 0;
}

}  // namespace kv
