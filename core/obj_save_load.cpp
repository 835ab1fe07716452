/*
 * Draws a growing bar and, once it is full, destroys every obj_Starting_Game and itself. Timer 0
 * drives the growth by arming itself again, while on_step keeps setting the dialog lock in case
 * something else cleared it.
 */
#include "core/obj_save_load.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/question_dialog.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_save_load::on_create() {
    gs().question_exist = 1;
    length = 2;
    set_timer(0, 2);
}

void obj_save_load::on_step() {
    gs().question_exist = 1;
}

void obj_save_load::on_timer(int k) {
    if (k != 0) return;
    length *= 1.2;
    // The outline is 200 wide, so the fill stays inside it. From 2 the bar goes 2.4, 2.88 and so
    // on; the 25th tick gives about 191 and the 26th about 229, which ends it.
    if (length <= 200) {
        set_timer(0, 2);
        return;
    }
    for (auto* s : game().all<obj_Starting_Game>()) s->destroy();
    if (!question_dialog_open()) gs().question_exist = 0;
    destroy();
}

void obj_save_load::on_draw() {
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_roundrect(220, 300, 420, 315, true);
    eng::draw_roundrect(220, 300, 220 + length, 315, false);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text(280, 270, game().exists<obj_Starting_Game>() ? "Loading..." : "Saving...");
}

}  // namespace kv
