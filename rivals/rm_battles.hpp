// The battle list screen: the realm's battles page by page, and its back button.
#pragma once

namespace eng {
class Game;
}

namespace kv {

inline constexpr const char* kBattlesRoom = "rm_battles";

void add_battles_room(eng::Game& g);

}  // namespace kv
