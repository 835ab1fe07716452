#include "battle/obj_arrow.hpp"

#include "battle/arrow_target.hpp"
#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_arrow::on_create() {
    GameState& s = gs();
    sprite_index = spr("spr_arrow");
    image_speed = 0;
    motion_set(kLaunchDirection, speed_for(s.p));
    image_angle = kLaunchDirection;
    gravity = kGravity;
    gravity_direction = 270;
    play_snd(snd_bow);
    s.arrow_left -= 1;
    image_blend = shield_tint();
    set_timer(0, kGroundFrames);
    // Spent on the first thing it hits; the engine stops offering others once it is gone.
    on_collision_with<ArrowTarget>([this](ArrowTarget& t) {
        if (t.hit_by_arrow(*this) && alive()) destroy();
    });
}

void obj_arrow::on_step() {
    if (!landed && y >= kGroundY) {
        landed = true;
        set_speed(0);
        gravity = 0;
    }
    if (landed) {
        image_angle = dir;
    } else {
        image_angle = direction();
        if (y < kGroundY) dir = direction();
        // In flight the rest on the ground has not begun.
        set_timer(0, kGroundFrames);
    }
    if (gs().arrow == 2)
        game().effect_create(eng::EffectKind::Spark, eng::EffectSize::Small, x, y + 4, eng::c_red, false);
}

void obj_arrow::on_timer(int k) {
    if (k == 0) destroy();
}

void remove_all_hero_arrows() {
    for (obj_arrow* a : eng::game().all<obj_arrow>()) a->destroy();
}

}  // namespace kv
