/*
 * Raises the join dialog for allianceId, or explains in a message why joining is impossible.
 */
#include "rivals/obj_join.hpp"

#include "battle/battle_common.hpp"
#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/level_lock.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_buttons.hpp"
#include "rivals/obj_leave.hpp"

namespace kv {

void obj_join::on_create() {
    sprite_index = spr("spr_join");
    image_index = kOpen;
    image_speed = 0;
    // The button starts open and looks for a Leave button two frames later, which gives one
    // created after it time to exist.
    set_timer(kCloseTimer, kCloseFrames);
}

void obj_join::on_timer(int k) {
    if (k == kCloseTimer && game().exists<obj_leave>()) image_index = kClosed;
}

void obj_join::on_release() {
    if (gs().question_exist != 0) return;
    // Tested before the image, so a player below level 10 reads about the level even on a closed
    // button.
    if (main_village_below(kJoinLevel)) {
        show_message(kLevelText);
        return;
    }
    if (image_index == kOpen) {
        raise_alliance_dialog(kind::join, allianceId);
    } else {
        play_snd(snd_click);
        show_message(kFullText);
    }
}

void obj_join::on_draw() {
    draw_self();
    label_artless_button(*this, "JOIN");
}

}  // namespace kv
