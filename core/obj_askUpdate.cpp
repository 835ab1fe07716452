#include "core/obj_askUpdate.hpp"

#include "core/assets_ids.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_askUpdate::on_create() {
    remove_every<obj_yes>();
    remove_every<obj_cancel>();
    remove_every<obj_exit>();
    remove_every<obj_q>();
    depth = obj_q::kDepth;
    x = game().room_width() / 2.0;
    y = kTop;
    game().create<obj_cancel>(x - kButtonDx, y + kButtonDy);
    game().create<obj_yes>(x + kButtonDx, y + kButtonDy);
    // The text is set after creation, so the forced case is known one frame later.
    set_timer(0, 1);
}

void obj_askUpdate::on_timer(int k) {
    if (k == 0 && text == kForcedQuestion) remove_every<obj_cancel>();
}

void obj_askUpdate::on_draw() {
    eng::draw_set_alpha(1);
    eng::draw_roundrect_shaded(x - 250, y + 50, x + 250, y + 200, eng::c_aqua, eng::c_blue);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_black);
    eng::draw_text_ext(x - 230, y + 60, text, 1.2, 1.2, 0);
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
