#include "village/obj_training.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_training::on_create() {
    // Two pointers at once would send the player two ways; the first one keeps its place.
    if (game().count<obj_training>() > 1) {
        destroy();
        return;
    }
    sprite_index = spr("spr_training");
    image_speed = kAnimSpeed;
    // Mirrored, so it points left at what stands just left of it.
    image_xscale = -kScale;
    image_yscale = kScale;
}

void obj_training::on_draw() {
    draw_self();
    const GameState& s = gs();
    // A full house of the old 150-villager kind asks for another one.
    if (s.population == s.house * 150 && s.house < 6 && s.lvl != 10) {
        eng::draw_set_font(font(kGameFont));
        eng::draw_set_halign(eng::HAlign::Left);
        eng::draw_set_valign(eng::VAlign::Top);
        eng::draw_set_colour(eng::c_white);
        eng::draw_text(x - 100, y + 18, "Need more houses");
    }
}

}  // namespace kv
