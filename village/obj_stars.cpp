/*
 * Turns the player's experience into a picture of stars and draws a label and level beside it. The
 * star frame is worked out once, at creation, so a later gain shows only on a new object, while
 * the level is read at each draw.
 */
#include "village/obj_stars.hpp"

#include <cstddef>
#include <string>

#include "battle/experience.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
constexpr std::size_t kMaxStars = 5;
}  // namespace

int stars_for_experience(double experience) {
    // The first five promotion limits (the fifth is 4999, not 5000) each give a star.
    int stars = 0;
    // Equalling a limit is enough: 4999 earns the fifth star, 4998 does not.
    for (std::size_t i = 0; i < kMaxStars; ++i)
        if (experience >= kExperienceBrackets[i].limit) ++stars;
    return stars;
}

void obj_stars::on_create() {
    x = kX;
    y = kY;
    sprite_index = spr("spr_stars");
    image_speed = 0;
    image_index = stars_for_experience(gs().experience);
}

void obj_stars::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_ext(x - 10, y, "EXP:", 1.1, 1.1, 0);
    if (gs().lvl > 0) eng::draw_text(x + 30, y + 25, "Level: " + std::to_string(gs().lvl));
    eng::draw_set_halign(eng::HAlign::Left);
}

}  // namespace kv
