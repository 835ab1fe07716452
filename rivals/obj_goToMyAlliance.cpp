/*
 * A still button that plays the click and opens the room of the player's own alliance.
 */
#include "rivals/obj_goToMyAlliance.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

void obj_goToMyAlliance::on_create() {
    sprite_index = spr("spr_goToMyAlliance");
    image_index = 0;
    image_speed = 0;
}

void obj_goToMyAlliance::on_release() {
    // A nonzero question_exist means a dialog is open, and the button must not leave the room
    // under it.
    if (gs().question_exist != 0) return;
    play_snd(snd_click);
    goto_room(kMyAllianceRoom);
}

void obj_goToMyAlliance::on_draw() {
    draw_self();
    label_artless_button(*this, "MY ALLIANCE");
}

}  // namespace kv
