/*
 * Turns press, hold and release into a bow shot. A press with arrows left changes shooting archers
 * back to obj_archer, draws their bows and sets press to 0; holding raises the shared power p, and
 * the release creates an arrow for each archer and sets press back to 1.
 */
#include "battle/obj_power.hpp"

#include "battle/battle_common.hpp"
#include "battle/hero.hpp"
#include "battle/objShowReward.hpp"
#include "battle/obj_arrow.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_power::offer_video() {
    // One offer a battle.
    refillArrows = 1;
    game().create<objShowReward>(objShowReward::kX, objShowReward::kY);
}

void obj_power::on_create() {
    sprite_index = spr("spr_power");
    press = 1;
    image_index = 0;
    image_speed = 0;
    refillArrows = 0;
    if (gs().arrow_left < kFewArrows) offer_video();
    x = kX;
    y = kY;
}

void obj_power::on_press() {
    image_index = 1;
    // With no arrows left press stays 1, so the release shoots nothing.
    if (gs().arrow_left <= 0) return;
    eng::Game& g = game();
    for (obj_arch_shoot* s : g.all<obj_arch_shoot>()) {
        g.change<obj_archer>(s);
    }
    for (obj_archer* a : g.all<obj_archer>()) a->draw_bow();
    press = 0;
}

void obj_power::on_held() {
    GameState& s = gs();
    // The test comes before the addition, so p can pass the top by one step: 30 becomes 30.7 and
    // then stays.
    if (s.p <= kPowerTop) s.p += kPowerStep;
}

void obj_power::on_release() {
    image_index = 0;
    if (gs().arrow_left < kFewArrows && refillArrows == 0) offer_video();
    if (press != 0) return;
    eng::Game& g = game();
    for (obj_archer* a : g.all<obj_archer>()) {
        g.create<obj_arch_shoot>(a->x, a->y);
        g.create<obj_arrow>(a->x + 10, a->y - 20);
        a->destroy();
    }
    press = 1;
}

void obj_power::on_draw() {
    draw_self();
    label_artless_button(*this, "SHOOT");
    if (!game().exists<obj_archer>() || gs().arrow_left <= 0) return;
    double p = gs().p;
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_red);
    // Four units of width per unit of power: a p of 30.7 ends at 172.8, just inside the frame's
    // 173.
    eng::draw_rectangle(50, 93, 50 + 4 * p, 100, false);
    eng::draw_set_colour(eng::c_yellow);
    eng::draw_rectangle(50, 93, 173, 100, true);
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
