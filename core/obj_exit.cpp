#include "core/obj_exit.hpp"

#include "core/assets_ids.hpp"
#include "core/dialog_content.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_exit::on_create() {
    // Only what stands live goes; a dialog frozen under the pause comes back when the pause ends.
    remove_every<obj_yes>();
    remove_every<obj_askUpdate>();
    remove_every<obj_cancel>();
    remove_every<obj_q>();
    depth = obj_q::kDepth;
    x = game().room_width() / 2.0;
    y = kTop;
    game().create<obj_cancel>(x - kButtonDx, y + kButtonDy);
    game().create<obj_yes>(x + kButtonDx, y + kButtonDy);
}

void obj_exit::on_draw() {
    eng::draw_set_alpha(1);
    eng::draw_roundrect_shaded(x - 250, y - 10, x + 250, y + 140, eng::c_aqua, eng::c_blue);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_black);
    eng::draw_text_ext(x - 230, y, txt(Txt::exit_question), 1.2, 1.2, 0);
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
