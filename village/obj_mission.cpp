#include "village/obj_mission.hpp"

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "village/obj_stars.hpp"
#include "village/obj_text_box.hpp"
#include "village/obj_training.hpp"
#include "village/obj_txt.hpp"
#include "village/tasks.hpp"

namespace kv {

namespace {

constexpr const char* kMainRoom = "rm_0";

void new_panel() {
    // The panel brings its own stars; the old ones go with it.
    remove_every<obj_txt>();
    remove_every<obj_stars>();
    eng::game().create<obj_txt>(obj_txt::kX, obj_txt::kY);
}

}  // namespace

void leave_tasks_screen() {
    // A paid task's upload holds the lock; the main page would download the old gold over it.
    if (gs().question_exist != 0) return;
    audio_stop_sound(snd_game);
    eng::Game& g = eng::game();
    g.room_goto(g.room_id(kMainRoom));
}

void obj_mission::on_create() {
    eng::Game& g = game();
    x = 0.74 * g.room_width();
    y = 0.47 * g.room_height();
    sprite_index = spr("spr_mission");
    // Behind the panel, which writes the task's text over it.
    depth = kDepth;
    image_speed = 0;
    image_xscale = image_yscale = kScale;
    g.create<obj_txt>(obj_txt::kX, obj_txt::kY);
    set_timer(kCheckTimer, kFirstCheckFrames);
    answer.clear();
}

void obj_mission::on_timer(int k) {
    if (k == kCheckTimer) check();
}

void obj_mission::check() {
    eng::Game& g = game();
    GameState& s = gs();
    currenttask = s.task;
    int n = s.task;
    if (task_done(n, s, answer)) {
        show_message(task_message(n));
        s.money += task_reward(n);
        s.task = n + 1;
        new_panel();
        if (task_typed(n)) {
            remove_every<obj_text_box>();
            remove_every<obj_training>();
        }
    } else if (task_typed(n) && !g.exists<obj_text_box>()) {
        g.create<obj_text_box>(x + kBoxDx, y + kBoxDy);
    }
    ini_write_real(key::Task, s.task);
    if (auto p = task_pointer(s.task)) g.create<obj_training>(p->x, p->y);
    if (s.task > currenttask) g.create<obj_send_and_save>(0, 0);
    set_timer(kCheckTimer, kCheckFrames);
}

void obj_mission::on_key_press(eng::Key k) {
    if (k == eng::Key::Escape || k == eng::Key::Backspace) leave_tasks_screen();
}

void obj_mission::on_draw() {
    draw_self();
    // Beside the task list's rows, which follow its title and an empty line in the panel's font.
    eng::draw_set_font(font(kGameFont));
    double row = eng::string_height("M") * kListScale;
    int tick = spr("spr_juste");
    for (int i = 0; i <= gs().task - 2; ++i) eng::draw_sprite(tick, 0, kTickX, kListTop + row * (i + 2));
}

}  // namespace kv
