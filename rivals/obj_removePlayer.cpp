/*
 * Raises the alliance dialog that throws one member out, unless another dialog is open.
 */
#include "rivals/obj_removePlayer.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "rivals/alliance_buttons.hpp"

namespace kv {

void obj_removePlayer::on_create() {
    sprite_index = spr("spr_removePlayer");
    image_speed = 0;
}

void obj_removePlayer::on_release() {
    if (gs().question_exist != 0) return;
    // Shares its kind with the player's own leaving; arg1 tells the two apart, and arg2 and arg3
    // name the member and his position.
    obj_q& d = raise_alliance_dialog(kind::leave, allianceId);
    d.arg1 = kThrowOut;
    d.arg2 = name;
    d.arg3 = std::to_string(position);
}

void obj_removePlayer::on_draw() {
    draw_self();
    label_artless_button(*this, "X");
}

}  // namespace kv
