/*
 * Shows the hero ready to shoot and draws his bow once, from draw_bow to the held frame; draw_hero
 * serves his other pose too.
 */
#include "battle/obj_archer.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"

namespace kv {

void draw_hero(const eng::Instance& pose) {
    if (in_main_village()) {
        pose.draw_self();
        return;
    }
    eng::draw_sprite_ext(spr("spr_archer"), 0, pose.x, pose.y, 1, 1, 0, eng::make_colour(128, 128, 128), 0.3);
}

void obj_archer::on_create() {
    sprite_index = spr("spr_archer");
    image_index = 0;
    image_speed = 0;
    // An arrow loosed at this power leaves at 5 + 3 / 2 = 6.5.
    gs().p = kStartPower;
    image_blend = shield_tint();
}

void obj_archer::draw_bow() {
    image_speed = kDrawSpeed;
}

void obj_archer::on_animation_end() {
    image_index = kDrawnFrame;
    // Stopped here, or the drawing would play again.
    image_speed = 0;
}

void obj_archer::on_draw() {
    draw_hero(*this);
}

}  // namespace kv
