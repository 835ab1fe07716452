/*
 * Draws a message box in room coordinates and formats the local time, both through the running
 * game's services.
 */
#include "core/helpers.hpp"

#include <cstdio>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"

namespace kv {

// The font is set before measuring, since the box size depends on it. In a 640 by 480 room, a text
// 100 wide and 20 high gets a box from (250, 215) to (390, 265) and a button from (280, 280) to
// (360, 310).
void scr_show_message(const std::string& text) {
    eng::Game& g = eng::game();
    eng::draw_set_font(font(kGameFont));
    double w = eng::string_width(text) + 40, h = eng::string_height(text) + 30;
    double cx = g.room_width() / 2.0, cy = g.room_height() / 2.0;
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_roundrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, false);
    eng::draw_set_colour(eng::c_black);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_text(cx, cy, text);
    // The YES button under the box.
    double by = cy + h / 2 + 30;
    eng::draw_set_colour(eng::c_green);
    eng::draw_roundrect(cx - 40, by - 15, cx + 40, by + 15, false);
    eng::draw_set_colour(eng::c_black);
    eng::draw_text(cx, by, "YES");
    // Puts alignment and colour back for whatever draws next.
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
}

std::string get_current_time() {
    eng::LocalTime t;
    eng::Game* g = eng::Game::current();
    // Without a game or clock, the text shows LocalTime's default values.
    if (g && g->services().clock) t = g->services().clock->local();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d - %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

}  // namespace kv
