// The village screen's room: its size and the five objects placed in it.
#pragma once

#include "engine/core/game.hpp"

namespace kv {

inline constexpr const char* kVillageRoom = "rm_village";

// Where the placed objects stand. The market stays below y 300: the pitch barrels of the video reward
// count as they pass that line on their way to it.
struct VillagePlaces {
    static constexpr double kBackX = 600, kBackY = 92;
    static constexpr double kShopX = 80, kShopY = 350;
    static constexpr double kBarrackX = 560, kBarrackY = 350;
    static constexpr double kMineX = 80, kMineY = 150;
    static constexpr double kCampfireX = 320, kCampfireY = 330;
};

void add_village_room(eng::Game& g);

}  // namespace kv
