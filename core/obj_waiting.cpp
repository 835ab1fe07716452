/*
 * Shows an animated image in the middle of the view and takes the dialog lock at creation, giving
 * it back in on_destroy. ShowWaiting creates and removes the indicators, and two timers bring up
 * the text in stages.
 */
#include "core/obj_waiting.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/question_dialog.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_waiting::on_create() {
    gs().question_exist = 1;
    depth = kDepth;
    sprite_index = spr("spr_waiting");
    image_speed = 0.5;
    text = "";
    // Both timers start at creation: no text for the first 45 frames, then the short line, and
    // from frame 90 the long one. A quick reply therefore shows no text.
    set_timer(1, 45);
    set_timer(0, 90);
    double scale = game().view(0).view.w < 1200 ? 2 : 3;
    image_xscale = image_yscale = scale;
}

void obj_waiting::on_step() {
    // Stays in the middle of what the player sees while the map scrolls or zooms.
    const eng::Rect& v = game().view(0).view;
    x = v.x + v.w / 2;
    y = v.y + v.h / 2;
}

void obj_waiting::on_timer(int k) {
    if (k == 1) text = kShortText;
    if (k == 0) text = kLongText;
}

void obj_waiting::on_draw() {
    draw_self();
    if (text.empty()) return;
    // Half the width of the white box: 140 across for the short line, 280 for the long one.
    double half = text == kShortText ? 70 : 140;
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_roundrect(x - half, y + 50, x + half, y + 75, false);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_colour(eng::c_black);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text(x, y + 50, text);
    // Alignment and colour outlast this call; obj_register's on_draw, for one, sets no colour of
    // its own.
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_colour(eng::c_white);
}

// Buttons behind a modal dialog must not come alive when the wait ends.
void obj_waiting::on_destroy() {
    if (!question_dialog_open()) gs().question_exist = 0;
}

void ShowWaiting(const std::string& what) {
    eng::Game& g = eng::game();
    if (what == "yes") {
        g.create<obj_waiting>(g.room_width() / 2.0, g.room_height() / 2.0);
        return;
    }
    // Calls are not counted: after two "yes" calls a single "no" removes both indicators.
    for (obj_waiting* w : g.all<obj_waiting>()) w->destroy();
}

}  // namespace kv
