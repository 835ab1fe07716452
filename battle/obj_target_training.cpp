/*
 * Runs the training targets one after another. An arrow hit starts the fall, the end of the
 * animation starts the lying time, and the timer then pays the gold and creates the next target
 * while en_left is above 0 and lvl is -1.
 */
#include "battle/obj_target_training.hpp"

#include "battle/main_page_link.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_target_training::on_create() {
    GameState& s = gs();
    sprite_index = spr("spr_target_training");
    image_index = 0;
    image_speed = 0;
    image_xscale = s.sizetar_x;
    image_yscale = s.sezetar_y;
    eng::Random& r = game().random();
    x = 250 + r.real(350);
    y = 190 + r.real(110);
}

bool obj_target_training::hit_by_arrow(obj_arrow&) {
    play_snd(snd_target_hit);
    play_snd(snd_target_hit);
    // Hit again while it lies, it falls again and lies its 30 frames afresh.
    if (image_speed == 0) image_index = 0;
    // A hit in mid-fall keeps the current image, since the reset above needs a speed of 0.
    image_speed = 0.5;
    set_timer(0, 0);
    return true;
}

void obj_target_training::on_animation_end() {
    play_snd(snd_target_fall);
    image_index = kLyingFrame;
    image_speed = 0;
    set_timer(0, kLyingFrames);
}

void obj_target_training::on_timer(int k) {
    if (k != 0) return;
    eng::Game& g = game();
    GameState& s = gs();
    for (obj_skip* b : g.all<obj_skip>()) b->destroy();
    destroy();
    s.money += kGold;
    // The scale lives in the game state and must shrink before the next target is created, which
    // reads it: 1.0 would become 0.95.
    s.sizetar_x -= kShrink;
    s.sezetar_y -= kShrink;
    s.en_left -= 1;
    if (s.en_left > 0 && s.lvl == -1) g.create<obj_target_training>(0, 0);
}

void obj_skip::on_create() {
    sprite_index = spr("spr_skip");
    image_speed = 0;
}

void obj_skip::on_release() {
    gs().lvl += 1;
    rebuild_main_page();
}

}  // namespace kv
