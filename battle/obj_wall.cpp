/*
 * Shows the second image from 10 hit points down and changes into the broken form at 0 or less.
 */
#include "battle/obj_wall.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_wall::on_create() {
    sprite_index = spr("spr_wall");
    image_index = 0;
    image_speed = 0;
    hp = 20;
}

void obj_wall::on_step() {
    if (hp > 0 && hp < 11) image_index = 1;
    if (hp <= 0) {
        play_snd(snd_wall_break);
        // obj_fortress::start_fight puts up the broken form when it finds this 2.
        gs().wall = 2;
        game().change<obj_wall_broken>(this);
    }
}

void obj_wall_broken::on_create() {
    sprite_index = spr("spr_wall_broken");
    image_speed = 0;
}

}  // namespace kv
