#include "battle/spearman.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_spearman_walking::on_create() {
    sprite_index = spr("spr_spearman_walking");
    image_speed = 0;
}

bool obj_spearman_walking::hit_by_arrow(obj_arrow&) {
    game().change<obj_spearman_dealth>(this);
    return true;
}

void obj_spearman_attack::on_create() {
    sprite_index = spr("spr_spearman_attack");
    finish = 0;
}

void obj_spearman_dealth::on_create() {
    sprite_index = spr("spr_spearman_dealth");
    gs().military_points -= 1;
    set_timer(0, kRemoveFrames);
    image_speed = 0.2;
    play_snd(snd_spearman_death);
}

void obj_spearman_dealth::on_animation_end() {
    // He stays on the ground; the village has one soldier fewer from now on.
    image_index = kHeldFrame;
    image_speed = 0;
    gs().recruit_spearman -= 1;
}

void obj_spearman_dealth::on_timer(int k) {
    if (k == 0) destroy();
}

}  // namespace kv
