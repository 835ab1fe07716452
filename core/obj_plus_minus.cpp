/*
 * Lets the player pick an amount by holding the picker: soldiers, gold to donate or withdraw, or
 * spearmen to hire. A held event starts the step timer; when that fires, step() compares the mouse
 * with the picker's centre and calls step_up or step_down. `q` selects the limits and the step
 * size, with hiring as the fallback. Nothing is spent here: `gold` is the picker's own running
 * copy of `money`.
 */
#include "core/obj_plus_minus.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "core/assets_ids.hpp"
#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

bool hiring() {
    return gs().click == purchase::hirespearman;
}
bool gold_kind() {
    return gs().q == kind::donate || gs().q == kind::withdraw;
}

// The alliance's treasury as the alliance screen last heard it; 0 while it knows nothing.
long long alliance_gold() {
    const auto& known = dialog_hooks().alliance_gold;
    std::optional<long long> gold = known ? known() : std::nullopt;
    return gold.value_or(0);
}

}  // namespace

void obj_plus_minus::on_create() {
    sprite_index = spr("spr_plus_minus");
    image_speed = 0;
    depth = obj_q::kButtonDepth;
    number = 0;
    gold = gs().money;
    change = 1;
    opacity = 0;
}

void obj_plus_minus::on_held() {
    // While a step is pending, further held events are dropped; setting the timer again each time
    // would keep putting the step off. A steady hold thus moves the amount about once every four
    // frames.
    if (change != 1) return;
    change = 0;
    set_timer(kStepTimer, kStepFrames);
}

void obj_plus_minus::on_timer(int k) {
    if (k == kStepTimer) {
        step();
        change = 1;
    } else if (k == kFadeTimer) {
        // Tenths kept exact, so the tenth fade really reaches 0 and stops.
        opacity = std::round((opacity - 0.1) * 10) / 10;
        if (opacity > 0) set_timer(kFadeTimer, kFadeFrames);
    }
}

void obj_plus_minus::step() {
    double mx = game().input().mouse_x;
    bool moved = mx > x ? step_up() : mx < x ? step_down() : false;
    if (moved) play_snd(snd_coins);
}

bool obj_plus_minus::step_up() {
    const GameState& s = gs();
    if (is_soldier_kind(s.q)) {
        // Running out of soldiers ends the count silently, while the cap of 300 shows the message:
        // with 120 soldiers the pick stops at 120, with 500 at 300.
        if (number >= s.recruit_spearman) return false;
        if (number >= kMaxSoldiers) {
            refuse();
            return false;
        }
        number += 1;
        return true;
    }
    if (s.q == kind::donate || s.q == kind::withdraw) {
        if (s.q == kind::withdraw && number >= kMaxWithdraw) return false;
        long long available = s.q == kind::donate ? s.money : alliance_gold();
        // The pick stays below what is available: out of 5000 it stops at 4000, out of 5500 at
        // 5000. Unknown alliance gold counts as 0 and is refused at once.
        if (number >= available - kGoldStep) {
            refuse();
            return false;
        }
        number += kGoldStep;
        return true;
    }
    // Hiring: a spearman can be paid while the gold left covers his price.
    long long each = price(Price::spearman);
    if (gold < each) return false;
    if (s.population - number <= 0) {
        refuse();
        return false;
    }
    number += 1;
    gold -= each;
    return true;
}

bool obj_plus_minus::step_down() {
    const GameState& s = gs();
    // Soldiers and spearmen stop at 1 on the way down, while gold can go from 1000 back to 0.
    if (number <= 1) return false;
    if (is_soldier_kind(s.q)) {
        number -= 1;
    } else if (s.q == kind::donate || s.q == kind::withdraw) {
        number -= kGoldStep;
    } else {
        number -= 1;
        gold += price(Price::spearman);
    }
    return true;
}

// A new refusal during the fade brings the message back to full opacity and restarts the timer.
void obj_plus_minus::refuse() {
    opacity = 1;
    set_timer(kFadeTimer, 1);
}

void obj_plus_minus::on_draw() {
    const GameState& s = gs();
    draw_self();
    eng::draw_set_alpha(1);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
    if (hiring()) {
        dialog_line(x, y + 25, txt(Txt::picker_gold_left, {std::to_string(gold)}), 1);
        dialog_line(x, y - 18, std::to_string(number), 1.5);
    } else if (s.q == kind::donate) {
        dialog_line(x, y + 25, txt(Txt::picker_available_gold, {std::to_string(s.money)}), 1);
        dialog_line(x, y - 15, std::to_string(number), 1);
    } else if (s.q == kind::withdraw) {
        if (dialog_hooks().alliance_gold && dialog_hooks().alliance_gold())
            dialog_line(x, y + 25, txt(Txt::picker_available_gold, {std::to_string(alliance_gold())}), 1);
        dialog_line(x, y - 15, std::to_string(number), 1);
    } else if (is_soldier_kind(s.q)) {
        dialog_line(x, y + 25, txt(Txt::picker_available_soldiers, {std::to_string(s.recruit_spearman)}), 1);
        dialog_line(x, y - 18, std::to_string(number), 1.5);
    }
    if (opacity > 0) {
        Txt message = hiring()      ? Txt::picker_no_villagers
                      : gold_kind() ? Txt::picker_no_gold
                                    : Txt::picker_max_soldiers;
        eng::draw_set_alpha(opacity);
        // The message sinks as it fades, from y - 50 at opacity 1 to y - 41 at 0.1.
        dialog_line(x, y - (40 + 10 * opacity), txt(message), 1);
        eng::draw_set_alpha(1);
    }
    eng::draw_set_halign(eng::HAlign::Left);
}

}  // namespace kv
