/*
 * Takes the daily chest from its closed rocking to the paid reward. The first release stops the
 * rocking, stores the day and starts two timers, one for a second fanfare and one that calls
 * grant. There gold or spearmen are drawn by lot and added to the game state before the server is
 * told and the upload object is created. The field clicked blocks a second opening, and rewards
 * tells on_draw which prize to show.
 */
#include "village/obj_chest.hpp"

#include <string>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

// The rocking frames and the timer that shows each, in turn.
constexpr int kRockTimers[] = {0, 1, 4};
constexpr int kFanfareTimer = 2, kRewardTimer = 5;
constexpr int kMostVillages = 5;

std::string today_number(eng::Game& g) {
    eng::LocalTime t = g.services().clock ? g.services().clock->local() : eng::LocalTime{};
    // Year, month and day keep separate digits, so month 3 and day 5 end the number in 0305 and no
    // two days share one. Without a clock service a default LocalTime is used.
    return std::to_string(t.year * 10000 + t.month * 100 + t.day);
}

}  // namespace

long long chest_village_factor(int villages) {
    long long f = kMostVillages - villages;
    return f < 1 ? 1 : f;
}

void make_daily_chest(double x, double y) {
    eng::Game& g = eng::game();
    if (!g.exists<obj_chest>()) g.create<obj_chest>(x, y);
}

void obj_chest::on_create() {
    image_index = 0;
    image_speed = 0;
    set_timer(0, kRockFrames);
    rewards = clicked = 0;
    rewardedgold = rewardedsoldiers = 0;
    // Above the main page's buttons and text, below a dialog.
    depth = -50;
    int dr = gs().DR;
    if (dr >= 1 && dr <= 5) sprite_index = spr("spr_chest" + std::to_string(dr));
    // The plain chest steps in whenever sprite_index is still negative, as it can be for a level
    // outside 1 to 5.
    if (sprite_index < 0) sprite_index = spr("spr_chest");
}

void obj_chest::on_timer(int k) {
    // The rocking timers form a ring: timer 0 shows frame 1 and arms timer 1, timer 1 shows frame
    // 2 and arms timer 4, timer 4 shows frame 0 and arms timer 0.
    for (int i = 0; i < 3; ++i) {
        if (k != kRockTimers[i]) continue;
        // Frame i+1 of the rock (back to 0 after 2), then the next timer; the other two go off.
        image_index = (i + 1) % 3;
        for (int t : kRockTimers) set_timer(t, 0);
        set_timer(kRockTimers[(i + 1) % 3], kRockFrames);
        return;
    }
    if (k == kFanfareTimer) {
        audio_stop_sound(snd_victory);
        play_snd(snd_victory);
    } else if (k == kRewardTimer) {
        grant();
    }
}

void obj_chest::on_release() {
    // No dialog lock here: the chest opens whatever stands over the page.
    if (clicked != 0) return;
    clicked = 1;
    ini_write_string(key::DailyReward, today_number(game()));
    // A rocking timer left running would set the frame back in the middle of the opening
    // animation.
    for (int t : kRockTimers) set_timer(t, 0);
    image_index = 0;
    image_speed = kOpenSpeed;
    play_snd(snd_victory);
    set_timer(kFanfareTimer, kFanfareFrames);
    set_timer(kRewardTimer, kRewardFrames);
}

void obj_chest::on_animation_end() {
    if (clicked == 0) return;
    // Without this stop the opening animation would start over; before the tap the event is
    // ignored.
    image_speed = 0;
    image_index = kOpenFrame;
}

void obj_chest::grant() {
    GameState& s = gs();
    eng::Random& r = game().random();
    const long long factor = chest_village_factor(s.villages);
    rewards = r.whole(1, 2);
    if (rewards == 1) {
        rewardedgold = (long long)r.whole(kGoldLow, kGoldHigh) * s.DR;
        // The field keeps the sum without the village factor, because on_draw multiplies by it
        // again. A roll of 2000 at DR 3 with no village stores 6000 and pays 30000.
        s.money += rewardedgold * factor;
    } else {
        rewardedsoldiers = (long long)r.whole(kSoldiersLow, kSoldiersHigh) * s.DR;
        s.recruit_spearman += int(rewardedsoldiers * factor);
    }
    // The server is told twice, as the game always did; neither reply is read.
    for (int i = 0; i < 2; ++i)
        updateDailyReward = post_request(proto::Ep::updateDailyReward, {{"pid", s.PlayerId}});
    game().create<obj_send_and_save>(0, 0);
}

void obj_chest::on_draw() {
    draw_self();
    eng::draw_set_alpha(1);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_colour(x - 50, y - 70, kTitle, eng::c_red, eng::c_yellow, eng::c_white, eng::c_orange, 1);
    const long long factor = chest_village_factor(gs().villages);
    eng::draw_set_colour(eng::c_white);
    if (rewards == 1) {
        eng::draw_sprite(spr("spr_tax_low"), 0, x, y);
        eng::draw_text(x - 50, y + 40, "+" + std::to_string(rewardedgold * factor) + " Gold");
    } else if (rewards == 2) {
        eng::draw_sprite(spr("spr__apearman_walking"), 0, x, y);
        eng::draw_text(x - 50, y + 40, "+" + std::to_string(rewardedsoldiers * factor) + " Spearman");
    }
}

}  // namespace kv
