#include "core/obj_register.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "engine/core/draw.hpp"

namespace kv {

void obj_register::on_create() {
    sprite_index = spr("spr_start");
    image_index = 2;
    image_speed = 0;
    gs().Email = ini_read_string(key::Email, "NA");
    if (gs().lvl > -2) destroy();
}

void obj_register::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_ext(x + 90, y - 15, "(Access your account anywhere)", 0.9, 0.9, 0);
}

}  // namespace kv
