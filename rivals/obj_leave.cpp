/*
 * Raises the leave dialog for allianceId when no other dialog is open.
 */
#include "rivals/obj_leave.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "rivals/alliance_buttons.hpp"

namespace kv {

void obj_leave::on_create() {
    sprite_index = spr("spr_leave");
    image_speed = 0;
}

void obj_leave::on_release() {
    // Only the alliance id is passed on; obj_removePlayer raises the same kind with three more
    // arguments.
    if (gs().question_exist == 0) raise_alliance_dialog(kind::leave, allianceId);
}

void obj_leave::on_draw() {
    draw_self();
    label_artless_button(*this, "LEAVE");
}

}  // namespace kv
