/*
 * Shows frame 0 of the shared treasury picture and, on release, raises the donation dialog for
 * gold unless another question already holds the lock.
 */
#include "rivals/obj_donateGold.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "rivals/alliance_buttons.hpp"

namespace kv {

void obj_donateGold::on_create() {
    sprite_index = spr(kTreasuryButtonSprite);
    image_index = 0;
    image_speed = 0;
}

void obj_donateGold::on_release() {
    if (gs().question_exist == 0) raise_alliance_dialog(kind::donate, "gold");
}

void obj_donateGold::on_draw() {
    draw_self();
    label_artless_button(*this, "DONATE");
}

}  // namespace kv
