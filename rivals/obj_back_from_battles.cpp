/*
 * Hides any banner as the screen opens and shows one a frame later if the battle list object
 * exists. The release and the keys both hide it again before they leave.
 */
#include "rivals/obj_back_from_battles.hpp"

#include "battle/battle_common.hpp"
#include "core/ads.hpp"
#include "core/assets_ids.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_get_all_battles.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

constexpr int kBannerTimer = 0;
constexpr int kIdle = 0, kPressed = 1;

}  // namespace

void obj_back_from_battles::on_create() {
    sprite_index = spr("spr_back_from_battles");
    image_speed = 0;
    image_index = kIdle;
    ad_hide_banner();
    // Waiting a frame lets the room's other objects be created first, so the test for the battle
    // list does not depend on the order of creation.
    set_timer(kBannerTimer, 1);
}

void obj_back_from_battles::on_timer(int k) {
    if (k == kBannerTimer && game().exists<obj_get_all_battles>()) ad_show_banner(0);
}

void obj_back_from_battles::on_press() {
    image_index = kPressed;
    play_snd(snd_click);
    audio_stop_sound(snd_game);
}

void obj_back_from_battles::on_release() {
    ad_hide_banner();
    goto_room(kMainRoom);
}

void obj_back_from_battles::on_key_press(eng::Key k) {
    // Other keys return here, before the banner is touched.
    if (k != eng::Key::Escape && k != eng::Key::Backspace) return;
    ad_hide_banner();
    leave_for_main_page();
}

void obj_back_from_battles::on_draw() {
    draw_self();
    label_artless_button(*this, "BACK");
}

}  // namespace kv
