/*
 * Builds one 640 by 480 room with the battle list at the origin and the back button near the
 * bottom left, then gives it to the game.
 */
#include "rivals/rm_battles.hpp"

#include <utility>

#include "engine/core/game.hpp"
#include "rivals/obj_back_from_battles.hpp"
#include "rivals/obj_get_all_battles.hpp"

namespace kv {

void add_battles_room(eng::Game& g) {
    eng::RoomDef r;
    r.name = kBattlesRoom;
    r.width = 640;
    r.height = 480;
    r.colour = eng::make_colour(24, 28, 36);
    r.place<obj_get_all_battles>(0, 0);
    r.place<obj_back_from_battles>(60, 440);
    g.add_room(std::move(r));
}

}  // namespace kv
