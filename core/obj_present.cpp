/*
 * Moves `sweep` from 100 to 700 by 10 a step, trailing red effects until 450. Its last step makes
 * the story panel and starts the timer that fades the title in.
 */
#include "core/obj_present.hpp"

#include "core/assets_ids.hpp"
#include "core/main_page_parts.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
constexpr int kSweepEnd = 700;
constexpr int kFadeSteps = 18;  // 0.1 up to 1 by 0.05
}  // namespace

void obj_present::on_create() {
    sweep = 100;
    opacity = 0.1;
}

void obj_present::on_step() {
    if (sweep >= kSweepEnd) return;
    if (sweep < 450) {
        game().effect_create(eng::EffectKind::Cloud, eng::EffectSize::Medium, x + sweep, y, eng::c_red, true);
        game().effect_create(eng::EffectKind::Flare, eng::EffectSize::Medium, x + sweep, y, eng::c_red, true);
    }
    sweep += 10;
    if (sweep >= kSweepEnd) {
        // The intro's story text places itself.
        make_story_panel(x, y);
        set_timer(0, 5);
    }
}

void obj_present::on_timer(int k) {
    if (k != 0 || fade_steps_ >= kFadeSteps) return;
    ++fade_steps_;
    // Working from the step count keeps rounding errors from piling up: step 1 gives 0.15, step 18
    // gives 1.
    opacity = 0.1 + 0.05 * fade_steps_;
    if (fade_steps_ < kFadeSteps) set_timer(0, 5);
}

void obj_present::on_draw() {
    // The title first shows at 660, still at opacity 0.1, a little before the fade begins.
    if (sweep <= 650) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_transformed_colour(120, y - 40, kTitle, 3, 3, 0, eng::c_aqua, eng::c_green, eng::c_yellow,
                                      eng::c_blue, opacity);
}

}  // namespace kv
