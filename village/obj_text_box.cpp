/*
 * Collects a typed answer and passes it to the mission controller. A press only starts a short
 * timer; when that fires, the text is asked for, shortened, kept for drawing and stored in the
 * mission, whose own check timer is started last so that it finds the answer in place.
 */
#include "village/obj_text_box.hpp"

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "village/obj_mission.hpp"

namespace kv {

namespace {

constexpr const char* kAsk = "Type your Answer";

}  // namespace

void obj_text_box::on_create() {
    msg.clear();
    sprite_index = spr("spr_text_box");
    image_speed = kAnimSpeed;
}

void obj_text_box::on_press() {
    set_timer(kAskTimer, kAskFrames);
}

void obj_text_box::on_timer(int k) {
    if (k != kAskTimer) return;
    std::string typed = get_string(kAsk, "");
    msg = typed.substr(0, obj_mission::kAnswerLength);
    image_speed = 0;
    image_index = 1;
    if (obj_mission* m = game().first<obj_mission>()) {
        m->answer = msg;
        m->set_timer(obj_mission::kCheckTimer, obj_mission::kAnswerFrames);
    }
}

void obj_text_box::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    // An empty entry is handed over as well, and brings this hint back.
    if (msg.empty()) {
        eng::draw_set_colour(eng::c_gray);
        eng::draw_set_alpha(0.5);
        eng::draw_text(x + kTextDx, y + kTextDy, "Type here");
        eng::draw_set_alpha(1);
    } else {
        eng::draw_set_colour(eng::c_black);
        eng::draw_text_ext(x + kTextDx, y + kTextDy, msg, kTextScale, kTextScale, 0);
    }
}

}  // namespace kv
