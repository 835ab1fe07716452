/*
 * Offers the pouring of pitch before a fight: a release arms the fortress through candrop and
 * turns on the zone's outline, which on_draw then paints with the number of pots.
 */
#include "battle/obj_drop_pitch.hpp"

#include "battle/obj_fight.hpp"
#include "battle/obj_fortress.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_drop_pitch::on_create() {
    look("spr_drop_pitch", "DROP PITCH");
    drop = 0;
    // With no pots, or when no fight is allowed, the button removes itself as soon as it is made.
    if (gs().pitch < 1 || !obj_fight::allowed()) destroy();
}

void obj_drop_pitch::on_release() {
    drop = 1;
    // Without a fortress on the field only the outline appears.
    if (obj_fortress* f = game().first<obj_fortress>()) f->candrop = 1;
    image_index = 0;
}

void obj_drop_pitch::on_draw() {
    BattleButton::on_draw();
    eng::draw_set_alpha(1);
    if (drop == 1) {
        // Drawn 20 pixels wider than the zone on every side.
        eng::draw_set_colour(eng::c_red);
        eng::draw_roundrect(obj_fortress::kZoneLeft - 20, obj_fortress::kZoneTop - 20,
                            obj_fortress::kZoneRight + 20, obj_fortress::kZoneBottom + 20, true);
    }
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
    eng::draw_text_ext(x + 35, y - 17, std::to_string(gs().pitch), 1.3, 1.3, 0);
}

}  // namespace kv
