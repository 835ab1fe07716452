/*
 * Battle helpers: some read the shared game state, others turn labels and numbers into text.
 */
#include "battle/battle_common.hpp"

#include <cmath>
#include <cstdio>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

int village_v() {
    if (gs().village.empty()) return 0;
    return village_number();
}

bool in_main_village() {
    return gs().village.empty();
}

eng::Colour shield_tint() {
    // Hue 255, saturation 255, value 128 on the 0..255 scales.
    return gs().shield == 100 ? eng::make_colour(128, 0, 0) : eng::c_white;
}

void label_artless_button(const eng::Instance& button, const char* label) {
    const eng::SpriteInfo* s = button.game().assets().sprite_info(button.sprite_index);
    // A sprite with an image file gets no text.
    if (!s || !s->file.empty()) return;
    // x and y mark the origin: x 100, origin 10 and width 40 give centre 110.
    double cx = button.x - s->origin_x + s->width / 2.0, cy = button.y - s->origin_y + s->height / 2.0;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_black);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_text(cx, cy, label);
    // Later draws may rely on these settings; font and alpha stay changed.
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
}

std::string number_text(double v) {
    // The bound keeps the cast in range: 3.0 gives "3", while 1234567.5 goes through %g, six
    // significant digits, as "1.23457e+06".
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string((long long)v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace kv
