/*
 * Builds the market's four buttons on top of MenuButton. Each constructor hands over fixed
 * settings, and the overrides answer from gs() whether the button looks active, whether it acts
 * and which purchase it names. The classes add no fields of their own, so a changed house count,
 * tower level or pitch stock shows at the next query.
 */
#include "village/shop_menu.hpp"

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

constexpr int kFullHouses = 6, kMostPitch = 5, kTopTower = 4;

// dx and dy count from the button's own position. Alpha, alignment and colour stay as set here
// after the text is drawn.
void draw_label(const eng::Instance& b, double dx, double dy, const std::string& text, double scale) {
    b.draw_self();
    eng::draw_set_alpha(1);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
    eng::draw_text_ext(b.x + dx, b.y + dy, text, scale, scale, 0);
}

}  // namespace

// Levels other than 2 and 3 give TowerRange, level 4 included, so the top level has to be ruled
// out beforehand; obj_update_tower reports itself inactive there.
std::string tower_purchase(int tower_level) {
    if (tower_level == 2) return purchase::TowerSpeed;
    if (tower_level == 3) return purchase::TowerExplosion;
    return purchase::TowerRange;
}

void open_shop_menu() {
    eng::Game& g = eng::game();
    g.create<obj_build_house>(MenuButton::kStartX, MenuButton::kStartY);
    g.create<obj_update_tower>(MenuButton::kStartX, MenuButton::kStartY);
    g.create<obj_build_wall>(MenuButton::kStartX, MenuButton::kStartY);
    g.create<obj_buy_pitch>(MenuButton::kStartX, MenuButton::kStartY);
}

obj_build_house::obj_build_house()
    : MenuButton({kind::shop, "spr_build_house", -30, 140, true, Click::OnRaise}) {}
bool obj_build_house::looks_active() const {
    // From six houses on the marker on the village screen sells the upgrades.
    return gs().house < kFullHouses;
}
std::string obj_build_house::purchase_kind() const {
    return purchase::house;
}

obj_update_tower::obj_update_tower()
    : MenuButton({kind::shop, "spr_update_tower", -10, 260, false, Click::OnPress}) {}
bool obj_update_tower::looks_active() const {
    return gs().TowerLevel < kTopTower;
}
std::string obj_update_tower::purchase_kind() const {
    return tower_purchase(gs().TowerLevel);
}
void obj_update_tower::on_draw() {
    int t = gs().TowerLevel;
    // Levels 3 and 2 have their own captions; any other value below or above, such as 1, shows
    // kFirstText.
    if (t == kTopTower)
        draw_label(*this, -15, -35, kMaxText, 0.8);
    else
        draw_label(*this, -18, -38, t == 3 ? kThirdText : t == 2 ? kSecondText : kFirstText, 0.9);
}

obj_build_wall::obj_build_wall()
    : MenuButton({kind::shop, "spr_build_wall", 10, 380, false, Click::OnRaise}) {}
bool obj_build_wall::looks_active() const {
    return gs().wall != 1;
}
std::string obj_build_wall::purchase_kind() const {
    return purchase::wall;
}

obj_buy_pitch::obj_buy_pitch() : MenuButton({kind::shop, "spr_buy_pitch", 30, 500, false, Click::OnRaise}) {}
bool obj_buy_pitch::looks_active() const {
    // With the upgraded bow and a pitch of 5 this is false while acts() stays true.
    return gs().arrow > 1 && gs().pitch < kMostPitch;
}
// Only the upgraded bow burns pitch; with a full stock the dialog says there is no more to buy.
bool obj_buy_pitch::acts() const {
    return gs().arrow > 1;
}
std::string obj_buy_pitch::purchase_kind() const {
    return purchase::pitch;
}
void obj_buy_pitch::on_draw() {
    draw_label(*this, -3, -30, std::to_string(gs().pitch), 1);
}

}  // namespace kv
