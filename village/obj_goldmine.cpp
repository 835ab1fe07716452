/*
 * Fills the gold mine while the village screen is open, shows its level and starts a collect. The
 * three classes share goldtime in the game state: the mine raises it on a repeating timer,
 * obj_one_gold writes it as a figure and obj_filling_gold turns it into a gauge frame.
 * obj_one_gold also halts the mine's animation when it is full and sets it going again afterwards.
 */
#include "village/obj_goldmine.hpp"

#include <string>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/notifications.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/village_rules.hpp"
#include "village/obj_barrack.hpp"

namespace kv {

namespace {

constexpr int kCapacity = int(proto::kGoldMineCapacity);

bool full() {
    return gs().goldtime >= kCapacity;
}

}  // namespace

// Whole division keeps a frame until its step is complete: 539 gold shows 0, 540 shows 1 and 5400
// shows 10.
int gauge_frame(int goldtime) {
    // Truncated toward zero: the -1 of a pending collect shows the empty gauge.
    return goldtime / obj_filling_gold::kGoldAFrame;
}

void obj_goldmine::on_create() {
    eng::Game& g = game();
    g.create<obj_one_gold>(x, y + kFigureDy);
    g.create<obj_filling_gold>(x + kGaugeDx, y);
    sprite_index = spr("spr_goldmine");
    image_speed = kFillSpeed;
    show_coin();
    GameState& s = gs();
    // Money may be negative, but an amount below -1000 is raised to that floor.
    if (s.money < kLeastGold) s.money = kLeastGold;
    if (s.goldtime > kCapacity) s.goldtime = kCapacity;
    set_timer(kFillTimer, kStepFrames);
}

void obj_goldmine::show_coin() {
    opacity = 1;
    set_timer(kCoinTimer, kFadeFrames);
}

void obj_goldmine::on_timer(int k) {
    if (k == kFillTimer) {
        GameState& s = gs();
        // The shared step leaves a pending collect (-1) alone, so the repeated download still asks for it.
        if (s.goldtime >= 0 && s.goldtime < kCapacity) {
            income = proto::gold_mine_income(s.population);
            s.goldtime = int(proto::gold_mine_step(s.goldtime, s.population));
        }
        show_coin();
        set_timer(kFillTimer, kStepFrames);
    } else if (k == kCoinTimer) {
        opacity -= kFade;
        // Twenty steps of 0.05, five frames apart, fade the coin in 100 frames, well within the
        // 300 between fill steps. The margin of 1e-9 counts a rounding remainder as zero.
        if (opacity > 1e-9) set_timer(kCoinTimer, kFadeFrames);
    }
}

void obj_goldmine::on_press() {
    GameState& s = gs();
    if (s.question_exist != 0) return;
    play_snd(snd_coins);
    // Restarting the timer puts the next fill step a full 300 frames after the press.
    set_timer(kFillTimer, kStepFrames);
    // The mark for a pending collect is in place before the request object is created.
    s.goldtime = -1;
    game().create<obj_get_village_info>(0, 0);
    reset_resend_local_notification();
}

void obj_goldmine::on_draw() {
    draw_self();
    if (opacity <= 1e-9) return;
    // The coin rises from the barrack, where the mine's gold goes.
    const eng::Instance* barrack = game().first<obj_barrack>();
    if (!barrack) return;
    // The height follows the fading: at opacity 1 the coin is 10 below the barrack's y, and at 0.5
    // it is 30 higher than that.
    eng::draw_sprite_ext(spr("spr_one_gold"), 0, barrack->x - 20, barrack->y + 10 - kCoinRise * (1 - opacity),
                         1, 1, 0, eng::c_white, opacity);
}

void obj_one_gold::on_create() {
    sprite_index = spr("spr_gold_coin");
    image_speed = kSpinSpeed;
    set_timer(0, 1);
}

void obj_one_gold::on_timer(int k) {
    if (k != 0) return;
    obj_goldmine* mine = game().first<obj_goldmine>();
    if (!full()) {
        image_speed = kSpinSpeed;
        if (mine) mine->image_speed = obj_goldmine::kFillSpeed;
    } else {
        image_speed = 0;
        if (mine) {
            mine->image_speed = 0;
            mine->image_index = obj_goldmine::kFullFrame;
        }
    }
    // The fill is checked only every 60 frames, so the animations can lag that long behind a
    // change.
    set_timer(0, kCheckFrames);
}

void obj_one_gold::on_draw() {
    draw_self();
    eng::draw_set_alpha(1);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    const eng::Colour r = eng::c_red, yl = eng::c_yellow;
    if (!full()) {
        // A pending collect is stored as -1 but shown as 0.
        int shown = gs().goldtime < 0 ? 0 : gs().goldtime;
        eng::draw_text_transformed_colour(x + 20, y - 13, std::to_string(shown), 1.2, 1.2, 0, r, yl, r, yl,
                                          1);
    } else {
        eng::draw_text_colour(x + 20, y - 10, kFullText, r, yl, r, yl, 1);
    }
}

void obj_filling_gold::on_create() {
    sprite_index = spr("spr_filling_gold");
    image_speed = 0;
    image_index = gauge_frame(gs().goldtime);
}

void obj_filling_gold::on_step() {
    image_index = gauge_frame(gs().goldtime);
}

}  // namespace kv
