/*
 * Leads from the main page to the village screen, with a button that destroys itself on creation
 * when arrows are plentiful and at most one village is owned. The flash speed is set once, at
 * creation. Press and release are ignored while question_exist is set.
 */
#include "village/obj_go_to_village.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"
#include "village/rm_village.hpp"

namespace kv {

// In the main village 9 arrows give 0.5, 10 to 39 give 0.1, and 40 or more leave it still.
double village_button_flash(bool main_village, int arrows_left) {
    if (!main_village) return 0;
    if (arrows_left < 10) return 0.5;
    if (arrows_left < 40) return 0.1;
    return 0;
}

void obj_go_to_village::on_create() {
    const GameState& s = gs();
    // With one village the button only comes when the arrows run low.
    if (s.arrow_left > kMostArrowsHidden && s.villages <= 1) {
        destroy();
        return;
    }
    sprite_index = spr("spr_go_to_village");
    image_index = 0;
    image_speed = village_button_flash(s.village.empty(), s.arrow_left);
}

void obj_go_to_village::on_press() {
    if (gs().question_exist != 0) return;
    image_index = 1;
    audio_pause_sound(snd_game);
    play_snd(snd_click);
    blackbox(0, 0, 0, 0, 0, 0, 0, 1);
}

void obj_go_to_village::on_release() {
    if (gs().question_exist != 0) return;
    eng::Game& g = game();
    g.room_goto(g.room_id(kVillageRoom));
}

}  // namespace kv
