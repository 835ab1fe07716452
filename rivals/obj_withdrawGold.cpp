/*
 * A release opens the withdraw dialog only while question_exist is 0, so it can't replace a dialog
 * that holds the lock; the request itself follows from that dialog's YES.
 */
#include "rivals/obj_withdrawGold.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "rivals/alliance_buttons.hpp"
#include "rivals/obj_donateGold.hpp"

namespace kv {

void obj_withdrawGold::on_create() {
    sprite_index = spr(kTreasuryButtonSprite);
    image_index = 2;
    image_speed = 0;
}

void obj_withdrawGold::on_release() {
    if (gs().question_exist == 0) raise_alliance_dialog(kind::withdraw, "gold");
}

void obj_withdrawGold::on_draw() {
    draw_self();
    label_artless_button(*this, "WITHDRAW");
}

}  // namespace kv
