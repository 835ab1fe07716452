/*
 * Starts the village download before the duplicate check, so a second button also triggers one
 * before it destroys itself and leaves the first standing.
 */
#include "core/obj_GoToBattle.hpp"

#include "core/assets_ids.hpp"
#include "core/obj_get_village_info.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_GoToBattle::on_create() {
    game().create<obj_get_village_info>(0, 0);
    x = 585;
    y = 430;
    if (game().count<obj_GoToBattle>() > 1) {
        destroy();
        return;
    }
    sprite_index = spr("spr_gotobattle");
    image_index = 2;
    image_speed = 0;
    set_room_background(1);
}

}  // namespace kv
