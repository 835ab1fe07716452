/*
 * Runs both page arrows: the previous one inherits the behaviour and changes just the step, the
 * label with its offset, and the mirrored image. A release passes step() to the first live
 * PageList, so the arrows need not know which screen they turn; without a list it does nothing
 * more.
 */
#include "core/obj_next_page.hpp"

#include "core/assets_ids.hpp"
#include "core/obj_info.hpp"
#include "core/page_list.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

bool any_next_page() {
    // A previous button is an obj_next_page too, so the cast is what tells the two apart.
    for (auto* b : eng::game().all<obj_next_page>())
        if (!dynamic_cast<obj_previous_page*>(b)) return true;
    return false;
}

void obj_next_page::on_create() {
    sprite_index = spr("spr_next_page");
    image_index = kFrameIdle;
    image_speed = 0;
}

void obj_previous_page::on_create() {
    obj_next_page::on_create();
    image_xscale = -1;
}

void obj_next_page::on_press() {
    // The page buttons leave the dialog lock alone: nothing on their screens raises a dialog.
    image_index = kFramePressed;
    play_snd(snd_click);
}

void obj_next_page::on_release() {
    image_index = kFrameIdle;
    if (PageList* list = game().first<PageList>()) list->turn_page(step());
}

void obj_next_page::on_draw() {
    draw_self();
    if (!game().exists<obj_info>()) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_text(x + label_dx(), y + 30, label());
}

}  // namespace kv
