/*
 * Runs the start screen as a chain of timers. Game start loads the saved settings, sets up the
 * device key and begins the server lookup. Timer 0, one frame after creation, fetches the e-mail
 * and player id and either moves on to the main page or shows the opening panel. Releasing the
 * button arms kStartTimer, which stops the music and picks timer 3 for a player without experience
 * or timer 2 for the others. Destroying the controller takes its link, register and login buttons
 * along.
 */
#include "core/obj_Starting_Game.hpp"

#include "core/AdServiceControl.hpp"
#include "core/account.hpp"
#include "core/ads.hpp"
#include "core/assets_ids.hpp"
#include "core/device_key.hpp"
#include "core/game_state.hpp"
#include "core/main_page_parts.hpp"
#include "core/notifications.hpp"
#include "core/obj_get_url.hpp"
#include "core/obj_input.hpp"
#include "core/obj_link_button.hpp"
#include "core/obj_login.hpp"
#include "core/obj_notification.hpp"
#include "core/obj_present.hpp"
#include "core/obj_register.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

std::string start_label(const std::string& email) {
    if (email.size() < 4) return "(As Guest)";
    std::string label = "(";
    label += email.substr(0, 4);
    label += "***@---.com)";
    return label;
}

void obj_Starting_Game::on_create() {
    sprite_index = spr("spr_start");
    image_speed = 0;
    image_index = 0;
    set_room_background(1);
    x = 320;
    y = 280;
    set_timer(0, 1);
    eng::Game& g = game();
    g.create<obj_googlePlay>(110, 430);
    g.create<obj_itch>(250, 430);
    g.create<obj_gameJolt>(390, 430);
    g.create<obj_facebook>(530, 430);
}

void obj_Starting_Game::on_game_start() {
    reset_game_state();
    GameState& s = gs();
    s.experience = ini_read_real(key::Experience, 0);
    s.sound = ini_read_real(key::Sound, 0.2);
    s.music = ini_read_real(key::Music, 0.1);
    s.FreeVillage = int(ini_read_real(key::FreeVillage, 0));
    s.PlayerId = ini_read_player_id();
    s.task = int(ini_read_real(key::Task, 1));
    // Before the first request goes out, so every one of them is signed.
    setup_device_key();
    play_musik(snd_game);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    game().create<obj_get_url>(0, 0);
}

void obj_Starting_Game::on_timer(int k) {
    eng::Game& g = game();
    GameState& s = gs();
    switch (k) {
        case 0: {
            g.create<AdServiceControl>(0, 0);
            s.Email = ini_read_string(key::Email, "NA");
            // Frame 1 is for a player with neither experience nor an e-mail; on_draw writes the
            // label beside frame 0 only.
            if (s.experience == 0 && s.Email.size() < 4) image_index = 1;
            if (s.lvl > -2) {
                // Back from another screen: straight to the main page.
                if (!main_page()) make_main_page();
                destroy();
            } else {
                g.create<obj_present>(50, 80);
            }
            s.PlayerId = ini_read_player_id();
            // An id is made only when none was stored. It is saved below, so a later start reads
            // it back instead of making another guest.
            if (s.PlayerId.empty()) {
                s.PlayerId = generatenewplayer("id");
                ini_write_string(key::PlayerIdPlayed, "");
                reset_resend_local_notification();
                // The server learns of the new guest from this upload; nobody waits for its reply.
                save_send_player_info(s.village);
            }
            ini_write_string(key::PlayerId, s.PlayerId);
            g.create<obj_register>(320, 325);
            g.create<obj_login>(320, 370);
            break;
        }
        case kStartTimer:
            // While an obj_input exists the action is dropped, not postponed: the timer is not set
            // again, so Start has to be pressed anew.
            if (g.exists<obj_input>()) break;
            play_snd(snd_click);
            ad_hide_banner();
            for (auto* p : g.all<obj_present>()) p->destroy();
            audio_stop_sound(snd_game);
            set_timer(s.experience == 0 ? 3 : 2, 1);
            break;
        case 3:
            // Into the training; the download may still bring the server's level instead.
            s.lvl = -1;
            remove_story_panels();
            make_main_page();
            destroy();
            break;
        case 2:
            // The sweep comes first, since a page or notification object created before it would
            // be swept away too.
            g.destroy_all();
            if (!main_page()) make_main_page();
            g.create<obj_notification>(0, 0);
            break;
        default:
            break;
    }
}

// A release counts only while question_exist is 0. The action runs one frame later through the
// timer, the same path that registration uses.
void obj_Starting_Game::on_release() {
    if (gs().question_exist == 0) set_timer(kStartTimer, 1);
}

void obj_Starting_Game::on_draw() {
    draw_self();
    if (int(image_index) != 0) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_alpha(1);
    eng::draw_text(x + 90, y - 18, start_label(gs().Email));
}

void obj_Starting_Game::on_destroy() {
    eng::Game& g = game();
    for (auto* i : g.all<obj_link_button>()) i->destroy();
    for (auto* i : g.all<obj_register>()) i->destroy();
    for (auto* i : g.all<obj_login>()) i->destroy();
}

}  // namespace kv
