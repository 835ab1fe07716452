/*
 * Plays the hero's fall, then holds the lying frame; the defeat screen goes up at the animation's
 * end and again when the timer fires.
 */
#include "battle/obj_pl_death.hpp"

#include "battle/battle_common.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/obj_restart.hpp"
#include "core/assets_ids.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_pl_death::on_create() {
    sprite_index = spr("spr_pl_death");
    image_index = 0;
    image_blend = shield_tint();
    image_speed = 0.3;
    set_timer(0, kDefeatFrames);
}

void obj_pl_death::on_animation_end() {
    image_index = kLyingFrame;
    image_speed = 0;
    obj_restart::put_up();
}

void obj_pl_death::on_timer(int k) {
    if (k != 0) return;
    // put_up replaces a screen that already stands, so this second call still leaves just one.
    obj_restart::put_up();
    // The Kings stop shooting at a fallen hero.
    eng::Game& g = game();
    for (auto* a : g.all<obj_king_en_arch_walking>()) a->destroy();
    for (auto* a : g.all<obj_king_en_archattack>()) a->destroy();
}

}  // namespace kv
