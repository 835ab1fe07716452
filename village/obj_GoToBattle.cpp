#include "village/obj_GoToBattle.hpp"

#include "battle/obj_fortress.hpp"
#include "core/ads.hpp"
#include "core/assets_ids.hpp"
#include "core/game_pause.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_id_address.hpp"
#include "core/obj_notification.hpp"
#include "core/obj_present.hpp"
#include "core/obj_rules.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_sound.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/objTopWarriors.hpp"
#include "rivals/obj_alliance_new_msg.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_go_to_alliance.hpp"
#include "rivals/obj_message_history.hpp"
#include "village/obj_go_to_village.hpp"
#include "village/obj_learning.hpp"
#include "village/obj_txt.hpp"
#include "village/obj_villages.hpp"

namespace kv {

namespace {

constexpr int kMainPageBackground = 1;
constexpr int kLastLevel = 26;
constexpr int kShortestName = 4, kLongestName = 9;
constexpr int kFortressX = 65, kFortressY = 335;

template <class T>
void create_once(eng::Game& g, double px, double py) {
    if (!g.exists<T>()) g.create<T>(px, py);
}

}  // namespace

std::string letters_and_digits(const std::string& text) {
    std::string out;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    return out;
}

int text_length(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

int battle_background(const std::string& village) {
    if (village.empty()) return 9;
    if (village == "2") return 8;
    if (village == "3") return 11;
    return 10;
}

void obj_GoToBattle::on_create() {
    eng::Game& g = game();
    // The download starts even for a second page, which goes at once.
    g.create<obj_get_village_info>(0, 0);
    x = kX;
    y = kY;
    set_timer(0, 1);
    // Screen dimming while idle: the desktop window keeps the screen awake by itself.
    if (g.count<obj_GoToBattle>() > 1) destroy();  // the rest still runs; a destroyed page has no timers
    sprite_index = spr("spr_gotobattle");
    image_index = kFrameIdle;
    image_speed = 0;
    set_room_background(kMainPageBackground);
    ad_hide_banner();
    // Both from the previous download: a fresh start (level -2, no name) never asks here.
    const GameState& s = gs();
    if (text_length(s.name) < kShortestName && s.lvl > 0) set_timer(4, kNamePromptFrames);
    audio_stop_sound(snd_field_music);
}

void obj_GoToBattle::on_timer(int k) {
    eng::Game& g = game();
    switch (k) {
        case 0:
            g.create<obj_id_address>(0, 0);
            g.create<obj_sound>(x + 15, y - 140);
            g.create<obj_txt>(obj_txt::kX, obj_txt::kY);
            play_musik(snd_game);
            if (!gs().PlayerId.empty()) ini_write_string(key::PlayerId, gs().PlayerId);
            break;
        case 3:
            build_buttons();
            break;
        case 4:
            ask_name();
            break;
        default:
            break;
    }
}

void obj_GoToBattle::build_buttons() {
    eng::Game& g = game();
    const double right = x + 15, left = 40;
    const double row1 = y - 340, row2 = y - 280, row3 = y - 210, row5 = y - 70;
    // Each button applies its own level lock as it is made, so one locked out comes back by itself
    // at a later download.
    create_once<obj_battle_history>(g, right, row3);
    create_once<obj_rules>(g, right, row2);
    create_once<obj_message_history>(g, right, row1);
    create_once<obj_villages>(g, left, row5);
    create_once<obj_learning>(g, left, row3);
    create_once<obj_go_to_alliance>(g, left, row2);
    create_once<obj_alliance_new_msg>(g, left, row1);
    create_once<obj_go_to_village>(g, left + 15, y);
    create_once<objTopWarriors>(g, right, row5);
    // The map button's rules belong to the village just loaded, so it is always made anew.
    for (auto* m : g.all<obj_go_to_map>()) m->destroy();
    g.create<obj_go_to_map>(left, y - 140);
}

void obj_GoToBattle::ask_name() {
    GameState& s = gs();
    int held = text_length(s.name);
    if (!((held < kShortestName || held > kLongestName) && s.lvl >= 0)) {
        set_timer(4, 0);
        game().create<obj_send_and_save>(0, 0);
        return;
    }
    if (s.lvl < 6) {
        msg = kTrainingPrompt;
        randomName.clear();
    } else {
        randomName = "Lord" + std::to_string(game().random().whole(0, 99999));
        msg = kLordPrompt;
    }
    eng::Dialogs* dialogs = game().services().dialogs;
    name = dialogs ? dialogs->get_string(msg, randomName) : std::string();
    if (text_length(name) >= 2) name = letters_and_digits(name);
    int n = text_length(name);
    if (n >= 2 && (n < kShortestName || n > kLongestName)) {
        set_timer(4, kNameRetryFrames);
    } else if (n >= kShortestName && n <= kLongestName) {
        s.name = name;
        game().create<obj_send_and_save>(0, 0);
    }
    // Nothing or a single character: the player closed the prompt; the next page asks again.
}

void obj_GoToBattle::on_press() {
    GameState& s = gs();
    if (s.question_exist != 0) return;
    play_snd(snd_click);
    image_index = kFramePressed;
    if (s.lvl > kLastLevel) s.lvl = kLastLevel;
}

void obj_GoToBattle::on_release() {
    if (gs().question_exist != 0) return;
    eng::Game& g = game();
    for (auto* i : g.all<obj_Starting_Game>()) i->destroy();
    for (auto* i : g.all<objTopWarriors>()) i->destroy();
    for (auto* i : g.all<obj_present>()) i->destroy();
    image_index = kFrameIdle;
    // Level -2: there is no village to fight for yet.
    if (gs().lvl < -1) return;
    // The battle is fought in this room: only the background changes.
    set_room_background(battle_background(gs().village));
    g.destroy_all();
    g.create<obj_notification>(0, 0);
    g.create<obj_fortress>(kFortressX, kFortressY);
    audio_stop_sound(snd_game);
}

void obj_GoToBattle::on_key_press(eng::Key k) {
    // The Back key works even while the page waits for the server.
    if (k != eng::Key::Backspace) return;
    game_pause();
    game().create<obj_exit>(50, game().room_height() / 2.0 - 50);
}

}  // namespace kv
