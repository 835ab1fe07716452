/*
 * Runs the village screen from its back button. Creation sets the background, music and text
 * panel, and a short timer then calls lay_out_houses. That method takes the plain data
 * house_layout computes from the house count and turns it into instances on the plots. Press,
 * release and the Escape or Backspace key act only while question_exist is 0, and both ways out go
 * through leave.
 */
#include "village/obj_back.hpp"

#include "core/AdServiceControl.hpp"
#include "core/ads.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "village/objShowRewardPitch.hpp"
#include "village/obj_house.hpp"
#include "village/obj_txt.hpp"
#include "village/obj_update.hpp"

namespace kv {

namespace {

constexpr int kMostHouses = 24, kFullPlots = 6;
constexpr int kMostPitch = 5, kMostVillages = 4;
constexpr const char* kMainRoom = "rm_0";

}  // namespace

int village_background(const std::string& village) {
    if (village.empty()) return 6;
    if (village == "2") return 7;
    if (village == "3") return 4;
    return 5;
}

HouseLayout house_layout(int houses) {
    HouseLayout l;
    // A count outside 1 to 24 gives the default layout: six empty plots and no marker.
    if (houses < 1 || houses > kMostHouses) return l;
    // Houses fill the plots in turn, and each further round raises a plot by one step. With 8
    // houses, plots 1 and 2 get (8 - 1) / 6 = 1 and (8 - 2) / 6 = 1, and plots 3 to 6 get 0.
    for (int k = 1; k <= houses && k <= kFullPlots; ++k) l.step[k - 1] = (houses - k) / kFullPlots;
    // The marker stands on the plot the next house would raise: 8 houses give (8 - 6) % 6 + 1 = 3.
    // Below 6 a plot is still empty, and at 24 nothing is left to raise.
    if (houses >= kFullPlots && houses < kMostHouses) l.marker = (houses - kFullPlots) % kFullPlots + 1;
    return l;
}

void obj_back::on_create() {
    GameState& s = gs();
    set_room_background(village_background(s.village));
    if (!s.village.empty()) ad_show_banner(1);
    sprite_index = spr("spr_back");
    image_index = kFrameIdle;
    image_speed = 0;
    // The campfire ignores taps while q holds a kind or the lock is set, so both start cleared.
    s.q.clear();
    play_musik(snd_field_music);
    s.question_exist = 0;
    eng::Game& g = game();
    if (s.villages == kMostVillages || s.pitch < kMostPitch) {
        g.create<objShowRewardPitch>(kOfferX, kOfferY);
        g.create<AdServiceControl>(0, 0);
    }
    g.create<obj_txt>(kPanelX, kPanelY);
    set_timer(kLayoutTimer, 1);
}

void obj_back::on_timer(int k) {
    if (k == kLayoutTimer) lay_out_houses();
}

void obj_back::lay_out_houses() {
    // The houses themselves are removed by whoever asks for a new layout (the house purchase).
    remove_every<obj_update>();
    HouseLayout l = house_layout(gs().house);
    eng::Game& g = game();
    for (int k = 0; k < kFullPlots; ++k) {
        if (l.step[k] < 0) continue;
        g.create<obj_house>(kPlots[k].x, kPlots[k].y)->image_index = l.step[k];
        // Markers count plots from 1, so 0 matches none.
        if (l.marker == k + 1) g.create<obj_update>(kPlots[k].x, kPlots[k].y);
    }
}

void obj_back::on_press() {
    if (gs().question_exist != 0) return;
    image_index = kFramePressed;
    play_snd(snd_click);
}

void obj_back::on_release() {
    if (gs().question_exist == 0) leave();
}

void obj_back::on_key_press(eng::Key k) {
    if ((k == eng::Key::Escape || k == eng::Key::Backspace) && gs().question_exist == 0) leave();
}

void obj_back::leave() {
    ad_hide_banner();
    image_index = kFrameIdle;
    audio_stop_sound(snd_game);
    // obj_campfire starts this sound but does not stop it.
    audio_stop_sound(snd_fire);
    // A dialog left open after the lock was cleared under it goes with the screen.
    remove_every<obj_q>();
    eng::Game& g = game();
    g.room_goto(g.room_id(kMainRoom));
}

}  // namespace kv
