/*
 * Holds the hero still for 40 frames, then puts an obj_archer in the same place and goes. That new
 * archer's on_create also resets the shooting power.
 */
#include "battle/obj_arch_shoot.hpp"

#include "battle/battle_common.hpp"
#include "battle/obj_archer.hpp"
#include "core/assets_ids.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_arch_shoot::on_create() {
    sprite_index = spr("spr_arch_shoot");
    image_index = 0;
    image_speed = 0;
    image_blend = shield_tint();
    set_timer(0, kPoseFrames);
}

void obj_arch_shoot::on_timer(int k) {
    if (k != 0) return;
    game().create<obj_archer>(x, y);
    destroy();
}

void obj_arch_shoot::on_draw() {
    draw_hero(*this);
}

}  // namespace kv
