/*
 * Connects the village's purchases and the rating to the dialog system. register_village_dialogs()
 * fills a set of callbacks for each dialog kind and adds hooks for events that dialogs share. The
 * purchase callbacks take no item as an argument: they read it from gs().click, which therefore
 * has to name the purchase from the first draw until buy() has run.
 */
#include "village/village_dialogs.hpp"

#include <string>

#include "core/client_config.hpp"
#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "village/barrack_menu.hpp"
#include "village/menu_button.hpp"
#include "village/obj_back.hpp"
#include "village/obj_house.hpp"
#include "village/obj_training.hpp"
#include "village/obj_txt.hpp"
#include "village/purchases.hpp"

namespace kv {

namespace {

// The view is worked out again at each draw, so the text follows the current state; an unknown
// click draws nothing.
void draw_purchase(const obj_q& d) {
    PurchaseView v = purchase_view(gs().click, gs());
    if (!v.known) return;
    dialog_texts(d, v.title, v.explanation, "");
    if (!v.line.empty()) dialog_line(d.x, d.y, v.line, 1.1);
    if (!v.extra.empty()) dialog_line(d.x, d.y, v.extra, 1.1);
}

void purchase_gate(const obj_q&) {
    const GameState& s = gs();
    PurchaseView v = purchase_view(s.click, s);
    // Goes on only for a known purchase that the view refuses; the dialog then loses its yes
    // button, and for spearmen the plus and minus too.
    if (!v.known || v.yes) return;
    remove_every<obj_yes>();
    if (s.click == purchase::hirespearman) remove_every<obj_plus_minus>();
}

// The houses and the status panel are laid out anew after a house is built.
void rebuild_houses() {
    eng::Game& g = eng::game();
    // The panel and obj_back get timers of 1 while the houses and training objects go at once.
    // Either timer is skipped when its object does not exist.
    if (auto* panel = g.first<obj_txt>()) panel->set_timer(1, 1);
    remove_every<obj_house>();
    if (auto* back = g.first<obj_back>()) back->set_timer(obj_back::kLayoutTimer, 1);
    remove_every<obj_training>();
}

void buy(const YesInput& in) {
    GameState& s = gs();
    for (int i = 0; i < 4; ++i) play_snd(snd_coins);
    // A copy, because apply_purchase() may change the state it is given and the house test below
    // still needs the item.
    const std::string what = s.click;
    apply_purchase(what, s, in.number, in.gold);
    // Follows apply_purchase() so that the rebuild starts from the updated state.
    if (what == purchase::house) rebuild_houses();
    end_with_upload();
}

}  // namespace

void register_village_dialogs() {
    DialogKindActions shop;
    shop.draw = draw_purchase;
    shop.gate = purchase_gate;
    shop.yes = buy;
    register_dialog_kind(kind::shop, shop);

    // Copies the shop's draw, gate and yes callbacks as they are now; later changes to shop would
    // not reach the barrack.
    DialogKindActions barrack = shop;
    barrack.yes_made = [](obj_yes& yes) {
        if (gs().click == purchase::hirespearman)
            eng::game().create<obj_plus_minus>(eng::game().room_width() / 2.0, yes.y);
    };
    register_dialog_kind(kind::barrack, barrack);

    DialogKindActions rate;
    rate.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::rate_title), txt(Txt::rate_explanation), "");
        dialog_line(d.x, d.y, txt(Txt::rate_question), 1.1);
    };
    rate.yes = [](const YesInput&) {
        open_page(cfg().store_page);
        clear_dialog_state();
    };
    register_dialog_kind(kind::rate, rate);

    // The hooks are appended, so registering twice would run each of them twice.
    DialogHooks& hooks = dialog_hooks();
    // A dialog takes the place of the open menu: its buttons go, and the menu's close timer with them.
    hooks.dialog_created.push_back([] { remove_every<MenuButton>(); });
    hooks.cancelled.push_back([] { remove_every<obj_hire_spearman>(); });
    hooks.yes_withheld.push_back([] { return gs().click == purchase::house && house_gate_withholds(gs()); });
}

}  // namespace kv
