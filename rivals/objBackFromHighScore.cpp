/*
 * Runs a back button shared by two screens, which it tells apart by the room's name. Releasing it
 * hides the banner and then either restarts the game or opens the main room, while the keys go
 * through leave_for_main_page. Both ways out ask upload_pending first.
 */
#include "rivals/objBackFromHighScore.hpp"

#include "battle/battle_common.hpp"
#include "core/ads.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

bool on_tasks_screen() {
    // A negative room number is ruled out before it is used to look up a room.
    eng::Game& g = eng::game();
    return g.room() >= 0 && g.room_def(g.room()).name == "rm_tasks";
}

// A paid task's upload holds the lock on the tasks screen; leaving then would let the main page's
// download bring the old gold back.
bool upload_pending() {
    return on_tasks_screen() && gs().question_exist != 0;
}

}  // namespace

void objBackFromHighScore::on_create() {
    sprite_index = spr("spr_back_from_highscore");
    image_speed = 0;
    image_index = 0;
    if (!on_tasks_screen()) ad_show_banner(kBannerSetting);
}

void objBackFromHighScore::on_press() {
    image_index = 1;
    play_snd(snd_click);
    audio_stop_sound(snd_game);
}

void objBackFromHighScore::on_release() {
    // Tested before anything else, so a refused release leaves both the banner and the room as
    // they are.
    if (upload_pending()) return;
    ad_hide_banner();
    const GameState& s = gs();
    if (s.hero_health <= 0 || s.population <= 0) {
        game().game_restart();
        gs().military_points = 0;
        return;
    }
    goto_room(kMainRoom);
}

void objBackFromHighScore::on_key_press(eng::Key k) {
    if ((k == eng::Key::Escape || k == eng::Key::Backspace) && !upload_pending()) leave_for_main_page();
}

void objBackFromHighScore::on_draw() {
    draw_self();
    label_artless_button(*this, "BACK");
}

}  // namespace kv
