/*
 * Serves three situations, told apart by which objects exist: the leave dialog, the update prompt
 * and the question dialog. A press gives the feedback and, under the update prompt, opens a page.
 * A release arms kActTimer for the other two, and act() then does the work and clears the dialog
 * away. What YES means for a question comes from the dialog_kind entry for q.
 */
#include "core/obj_yes.hpp"

#include "core/assets_ids.hpp"
#include "core/client_config.hpp"
#include "core/dialog_actions.hpp"
#include "core/game_state.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

bool update_prompt_stands() {
    return eng::game().exists<obj_askUpdate>();
}

}  // namespace

void obj_yes::on_create() {
    sprite_index = spr("spr_yes");
    image_index = 0;
    image_speed = 0;
    depth = obj_q::kButtonDepth;
    // The picker and the house gate belong to the question dialog: the leave dialog and the update
    // prompt keep their YES whatever an earlier screen left in q and click.
    if (game().exists<obj_exit>() || update_prompt_stands()) return;
    const DialogKindActions* k = dialog_kind(gs().q);
    if (k && k->yes_made) k->yes_made(*this);
    // One hook that answers true is enough to remove the button.
    for (auto& withheld : dialog_hooks().yes_withheld)
        if (withheld()) {
            destroy();
            return;
        }
}

void obj_yes::on_press() {
    image_index = 1;
    play_snd(snd_click);
    if (update_prompt_stands()) {
        eng::Os* os = game().services().os;
        // A missing OS service counts as desktop.
        bool desktop = !os || os->kind() == eng::OsKind::Desktop;
        open_page(desktop ? cfg().portal_page : cfg().store_page);
    }
}

void obj_yes::on_release() {
    if (game().exists<obj_exit>())
        set_timer(kActTimer, kLeaveFrames);
    else if (!update_prompt_stands())
        set_timer(kActTimer, 1);
}

void obj_yes::on_timer(int k) {
    if (k == kActTimer) act();
}

void obj_yes::act() {
    eng::Game& g = game();
    if (g.exists<obj_exit>()) {
        g.game_end();
    } else {
        const obj_plus_minus* picker = g.first<obj_plus_minus>();
        YesInput in;
        in.dialog = g.first<obj_q>();
        // Tells a picker standing at 0 from no picker at all, since number is 0 in both cases;
        // without a picker, gold is the player's money.
        in.picked = picker != nullptr;
        in.number = picker ? picker->number : 0;
        in.gold = picker ? picker->gold : gs().money;
        const DialogKindActions* k = dialog_kind(gs().q);
        if (k && k->yes)
            k->yes(in);
        else
            end_with_upload();
    }
    // The dialog goes after the action has run, because in.dialog points at it.
    remove_every<obj_q>();
    remove_every<obj_plus_minus>();
    remove_every<obj_cancel>();
    destroy();
}

void obj_yes::on_draw() {
    draw_button_label(*this, kLabel);
}

}  // namespace kv
