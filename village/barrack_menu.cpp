/*
 * Opens the barrack's menu and gives its buttons their own tests for looking active and for
 * acting. Sliding, clicks and closing run in MenuButton, which calls back into these overrides.
 * Whether the current village is a colony, meaning gs().village is not empty, decides which
 * buttons stay and where they stand.
 */
#include "village/barrack_menu.hpp"

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

constexpr int kFullShield = 100, kPlainShield = 60;

bool colony() {
    return !gs().village.empty();
}

}  // namespace

void open_barrack_menu() {
    eng::Game& g = eng::game();
    g.create<obj_buy_arrows>(MenuButton::kStartX, MenuButton::kStartY);
    g.create<obj_buy_shield>(MenuButton::kStartX, MenuButton::kStartY);
    g.create<obj_update_bow>(MenuButton::kStartX, MenuButton::kStartY);
    g.create<obj_hire_spearman>(MenuButton::kStartX, MenuButton::kStartY);
}

obj_buy_arrows::obj_buy_arrows()
    : MenuButton({kind::barrack, "spr_buy_arrows", -30, 140, true, Click::OnPressPictured}) {}
void obj_buy_arrows::on_create() {
    MenuButton::on_create();
    if (colony()) {
        x = kAwayX;
        y = kAwayY;
    }
}
// Called from the slide timer, which has just set y to kStartY, so both coordinates are set again;
// the base version would put the button on the screen at x 140.
void obj_buy_arrows::rest() {
    if (colony()) {
        x = kAwayX;
        y = kAwayY;
    } else {
        MenuButton::rest();
    }
}
std::string obj_buy_arrows::purchase_kind() const {
    return purchase::arrows;
}

obj_buy_shield::obj_buy_shield()
    : MenuButton({kind::barrack, "spr_buy_shield", -10, 260, false, Click::OnRaise}) {}
void obj_buy_shield::on_create() {
    // Destroyed before the base on_create, so no slide is started for a button that is not
    // offered.
    if (colony()) {
        destroy();
        return;
    }
    MenuButton::on_create();
}
bool obj_buy_shield::looks_active() const {
    return gs().shield != kFullShield;
}
bool obj_buy_shield::acts() const {
    return gs().shield == kPlainShield;
}
std::string obj_buy_shield::purchase_kind() const {
    return purchase::shield;
}

obj_update_bow::obj_update_bow()
    : MenuButton({kind::barrack, "spr_update_bow", 10, 380, false, Click::OnRaise}) {}
void obj_update_bow::on_create() {
    if (colony()) {
        destroy();
        return;
    }
    MenuButton::on_create();
}
bool obj_update_bow::looks_active() const {
    return gs().arrow <= 1;
}
bool obj_update_bow::acts() const {
    return gs().arrow == 1;
}
std::string obj_update_bow::purchase_kind() const {
    return purchase::bow;
}

obj_hire_spearman::obj_hire_spearman()
    : MenuButton({kind::barrack, "spr_hire_spearman", 30, 500, false, Click::OnRaise}) {}
void obj_hire_spearman::on_create() {
    MenuButton::on_create();
    if (colony()) {
        // The only button a colony's barrack shows: it stands at once, without sliding.
        set_speed(0);
        // Stops the slide timer, whose rest() would move the button to x 500.
        set_timer(kSlideTimer, 0);
        x = kColonyX;
        y = kStartY;
    }
}
// Asked once, in on_create; acts() then reads the resulting picture, so frame 1 lets a release
// through and frame 0 leads to refused().
bool obj_hire_spearman::looks_active() const {
    return colony() || gs().lvl >= kHireLevel;
}
std::string obj_hire_spearman::purchase_kind() const {
    return purchase::hirespearman;
}
void obj_hire_spearman::refused() {
    if (eng::Dialogs* d = game().services().dialogs) d->show_message(kLockedText);
}

}  // namespace kv
