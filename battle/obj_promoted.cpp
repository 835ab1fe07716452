/*
 * Awards the win's experience once, as the panel is created, and then only draws the outcome.
 * Bonus, limit and promoted are kept as fields because the raised experience could fall into
 * another bracket if it were looked up again while drawing.
 */
#include "battle/obj_promoted.hpp"

#include "battle/battle_common.hpp"
#include "battle/experience.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_promoted::on_create() {
    GameState& s = gs();
    sprite_index = spr("spr_promoted");
    image_speed = 0.05;
    // The bracket is chosen by the experience held before the win, so this must come before the
    // bonus is added.
    const ExperienceBracket& b = experience_bracket(s.experience);
    bonus = b.bonus;
    limit = b.limit;
    s.experience += bonus;
    // Reaching the limit exactly is enough: 90 held plus a bonus of 10 meets a limit of 100.
    promoted = s.experience >= limit;
    if (promoted) {
        // At full level, but only while sound is on.
        play_sound_at(snd_promotion, s.sound > 0 ? 1.0 : 0.0);
        // The battle's closing upload follows this panel, so the new soldier reaches the server with it.
        s.recruit_spearman += 1;
    }
    ini_write_real(key::Experience, s.experience);
}

void obj_promoted::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    std::string upper, lower;
    if (promoted) {
        upper = kPromotionLine;
        lower = kSoldierLine;
    } else {
        upper = "+ " + std::to_string(bonus) + " Experience earned from this battle";
        lower = "Need " + number_text(limit - gs().experience) + " for next promotion";
    }
    eng::draw_set_colour(eng::c_red);
    eng::draw_text_ext(x - 200, y - 28, upper, 1.2, 1.2, 0);
    eng::draw_set_colour(eng::c_black);
    eng::draw_text(x - 200, y, lower);
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
