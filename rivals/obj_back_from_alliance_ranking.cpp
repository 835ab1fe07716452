/*
 * Sends the button's release and both keys through leave_for_main_page, so these ways out behave
 * alike; a press only changes the picture and plays the click.
 */
#include "rivals/obj_back_from_alliance_ranking.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/sounds.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

void obj_back_from_alliance_ranking::on_create() {
    sprite_index = spr("spr_back_from_highscore");
    image_index = 0;
    // With a speed of 0 the picture does not advance by itself and changes only when on_press sets
    // it.
    image_speed = 0;
}

void obj_back_from_alliance_ranking::on_press() {
    image_index = 1;
    play_snd(snd_click);
}

void obj_back_from_alliance_ranking::on_release() {
    leave_for_main_page();
}

void obj_back_from_alliance_ranking::on_key_press(eng::Key k) {
    if (k == eng::Key::Escape || k == eng::Key::Backspace) leave_for_main_page();
}

void obj_back_from_alliance_ranking::on_draw() {
    draw_self();
    label_artless_button(*this, "BACK");
}

}  // namespace kv
