/*
 * A release asks for the text and stores it in typed, and a timer posts it one frame later, so
 * typed carries the text between the two handlers. Press and release also switch the picture
 * between frames 1 and 0.
 */
#include "rivals/obj_send_alliance_msg.hpp"

#include "battle/battle_common.hpp"
#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_get_alliance_msg.hpp"

namespace kv {

void obj_send_alliance_msg::on_create() {
    sprite_index = spr("spr_message");
    image_speed = 0;
    image_index = 0;
}

void obj_send_alliance_msg::on_press() {
    image_index = 1;
}

void obj_send_alliance_msg::on_release() {
    image_index = 0;
    std::string text = get_string(kPrompt, "");
    // An empty answer sends nothing and leaves typed as it was.
    if (text.empty()) return;
    typed = text;
    set_timer(kSendTimer, 1);
}

void obj_send_alliance_msg::on_timer(int k) {
    if (k == kSendTimer) scr_send_alliance_message(typed);
}

void obj_send_alliance_msg::on_draw() {
    draw_self();
    label_artless_button(*this, "SEND");
    if (!game().exists<obj_get_alliance_msg>()) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_set_halign(eng::HAlign::Right);
    eng::draw_text(bbox().x - 10, y, kLabel);
    // Both alignments go back to left and top, so that later drawing doesn't inherit them.
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
}

}  // namespace kv
