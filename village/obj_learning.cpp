/*
 * Shows quest progress on the main page and opens the tasks screen. A repeating timer flips
 * drawJust, and on_draw shows the tick only in the on phase and while quest_tick_due holds. The
 * condition is read from the game state at that moment, so nothing has to announce a fulfilled
 * task.
 */
#include "village/obj_learning.hpp"

#include <string>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "village/rm_tasks.hpp"
#include "village/tasks.hpp"

namespace kv {

bool quest_tick_due() {
    const GameState& s = gs();
    // A typed task cannot be seen to hold before its answer is typed on the tasks screen.
    return !task_typed(s.task) && task_done(s.task, s, "");
}

void obj_learning::on_create() {
    MainPageButton::on_create();
    // The base class may have removed the button during its own creation, and then no blinking is
    // started.
    if (!alive()) return;
    tasks = kTaskCount;
    drawJust = 0;
    set_timer(kBlinkTimer, kBlinkFrames);
    image_xscale = kXScale;
    image_yscale = kYScale;
}

void obj_learning::on_timer(int k) {
    if (k != kBlinkTimer) return;
    drawJust = 1 - drawJust;
    set_timer(kBlinkTimer, kBlinkFrames);
}

void obj_learning::on_release() {
    if (gs().question_exist != 0) return;
    play_snd(snd_click);
    eng::Game& g = game();
    g.room_goto(g.room_id(kTasksRoom));
}

void obj_learning::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_blue);
    eng::draw_text(x - 22, y - 15, "Quest");
    eng::draw_set_colour(eng::c_red);
    eng::draw_text(x - 25, y + 5, std::to_string(gs().task) + "/" + std::to_string(tasks));
    if (drawJust == 1 && quest_tick_due()) eng::draw_sprite(spr("spr_juste"), 0, x, y - 16);
}

}  // namespace kv
