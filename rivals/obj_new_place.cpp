/*
 * Carries a purchase from dialog to answer. on_release raises the dialog with the price,
 * kPostTimer posts the request, and on_http reads the result, with kDoneTimer finishing a success.
 */
#include "rivals/obj_new_place.hpp"

#include "battle/battle_common.hpp"
#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "rivals/alliance_buttons.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/treasury_request.hpp"

namespace kv {

void obj_new_place::on_create() {
    sprite_index = spr("spr_new_place");
    // With this frame on_release does nothing, so the button stays idle until its image becomes
    // kAffordable.
    image_index = kUnaffordable;
    image_speed = 0;
    send = 0;
    required_gold = 0;
}

void obj_new_place::on_release() {
    if (gs().question_exist != 0 || image_index != kAffordable) return;
    raise_alliance_dialog(kind::researchAlliancePlace, "gold").arg1 = std::to_string(required_gold);
}

void obj_new_place::on_timer(int k) {
    if (k == kPostTimer) {
        // No lock while it waits: the screen goes on reloading.
        send = 1;
        // Also keeps a release from raising a second purchase dialog.
        image_index = kUnaffordable;
        researchAlliancePlace = research_alliance_place(required_gold);
    } else if (k == kDoneTimer) {
        show_message(kBought);
        close_standing_dialog();
        destroy();
    }
}

void obj_new_place::on_http(const eng::HttpReply& r) {
    // send admits one answer for each post.
    if (send != 1 || !researchAlliancePlace.is(r)) return;
    send = 0;
    if (r.status == 0 && r.text == "1") {
        set_timer(kDoneTimer, 1);
        return;
    }
    // A nonzero status or any text other than "1" and "2" counts as failure. The button stays,
    // whereas a success destroys it.
    show_message(r.status == 0 && r.text == "2" ? kNotLeader : kFailed);
    close_standing_dialog();
}

void obj_new_place::on_draw() {
    draw_self();
    label_artless_button(*this, "+1");
}

}  // namespace kv
