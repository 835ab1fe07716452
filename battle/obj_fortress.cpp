/*
 * Runs the battle field from preparation into the fight. Creation resets the battle's state and
 * puts up the preparation buttons; while fight is 0, holding inside the pitch zone pours puddles,
 * paced by candrop and kPourTimer. The Fight button arms kFightTimer, whose end calls start_fight.
 * Pressing the fortress spends one soldier of sp on the first free slot, and the end step works
 * out how far right the standing spearmen reach, which obj_spearman_walking::roused_by reads.
 */
#include "battle/obj_fortress.hpp"

#include <algorithm>
#include <limits>

#include "battle/hero.hpp"
#include "battle/objTower.hpp"
#include "battle/obj_back_from_battle.hpp"
#include "battle/obj_burn.hpp"
#include "battle/obj_controller.hpp"
#include "battle/obj_drop_pitch.hpp"
#include "battle/obj_fight.hpp"
#include "battle/obj_oil.hpp"
#include "battle/obj_pause.hpp"
#include "battle/obj_power.hpp"
#include "battle/obj_wall.hpp"
#include "battle/spearman.hpp"
#include "core/AdServiceControl.hpp"
#include "core/assets_ids.hpp"
#include "core/game_pause.hpp"
#include "core/game_state.hpp"
#include "core/helpers.hpp"
#include "core/obj_exit.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_fortress::on_create() {
    eng::Game& g = game();
    GameState& s = gs();
    sprite_index = spr("spr_fortress");
    image_speed = 0;
    s.hero_health = 100;
    set_timer(kFightTimer, 0);
    g.create<obj_back_from_battle>(250, 420);
    g.create<obj_fight>(370, 420);
    g.create<obj_drop_pitch>(500, 420);
    // Two voices of the field music, as it always played.
    play_musik(snd_field_music);
    play_musik(snd_field_music);
    candrop = 0;
    s.fight = 0;
    // Placing a spearman lowers sp only; recruit_spearman stays the village's own number and drops
    // when a spearman dies.
    s.sp = s.recruit_spearman;
    g.create<objTower>(x + 80, y + 70);
    g.create<AdServiceControl>(0, 0);
}

void obj_fortress::on_timer(int k) {
    if (k == kPourTimer) candrop = 1;
    if (k == kFightTimer) start_fight();
}

void obj_fortress::on_global_held() {
    GameState& s = gs();
    const eng::Input& in = game().input();
    if (s.fight != 0 || s.pitch <= 0 || candrop != 1 || !in_pitch_zone(in.mouse_x, in.mouse_y)) return;
    // Cleared with each puddle and set again by the timer, so a steady hold pours at most one
    // puddle every 15 frames.
    candrop = 0;
    set_timer(kPourTimer, kPourFrames);
    game().create<obj_oil>(in.mouse_x, in.mouse_y);
    s.pitch -= 1;
}

void obj_fortress::on_end_step() {
    // With nobody standing the edge stays at minus infinity, so any walker counts as beyond it and
    // roused_by returns at once.
    spearmen_right = -std::numeric_limits<double>::infinity();
    for (obj_spearman_walking* m : game().all<obj_spearman_walking>()) {
        eng::Rect b = m->bbox();
        spearmen_right = std::max(spearmen_right, b.x + b.w);
    }
    // roused_by uses the edge only if this matches the current frame; otherwise it makes the full
    // collision test.
    spearmen_frame = game().frame();
}

int obj_fortress::free_slot() const {
    for (int i = 0; i < kSlots; ++i) {
        double px = x + kSlotOffsets[size_t(i)].first, py = y + kSlotOffsets[size_t(i)].second;
        if (!exists_at_Position<obj_spearman_walking>(px, py) &&
            !exists_at_Position<obj_spearman_attack>(px, py))
            return i;
    }
    return -1;
}

void obj_fortress::on_press() {
    eng::Game& g = game();
    GameState& s = gs();
    if (obj_controller* c = g.first<obj_controller>()) c->trainingdone = 0;
    // Attacking spearmen are not in this count, but free_slot still treats their places as taken.
    if (s.sp <= 0 || g.count<obj_spearman_walking>() >= kSlots) return;
    int slot = free_slot();
    if (slot < 0) return;
    g.create<obj_spearman_walking>(x + kSlotOffsets[size_t(slot)].first,
                                   y + kSlotOffsets[size_t(slot)].second);
    s.sp -= 1;
}

void obj_fortress::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_blue);
    eng::draw_text_ext(45, 245, std::to_string(gs().sp), 1.5, 1.5, 0);
    eng::draw_set_colour(eng::c_white);
}

void obj_fortress::on_key_press(eng::Key k) {
    if (k != eng::Key::Backspace) return;
    game_pause();
    game().create<obj_exit>(50, game().room_height() / 2.0 - 50);
}

void obj_fortress::start_fight() {
    eng::Game& g = game();
    const GameState& s = gs();
    g.create<obj_pause>(35, 430);
    // Outside the main village the fight gets obj_burn instead of the shooting button, and only if
    // a puddle was poured.
    if (s.village.empty())
        g.create<obj_power>(0, 0);
    else if (g.exists<obj_oil>())
        g.create<obj_burn>(0, 0);
    g.create<obj_controller>(270, 430);
    g.create<obj_archer>(78, 155);
    // A wall value other than 1 or 2 puts up nothing.
    if (s.wall == 1) g.create<obj_wall>(x + 115, y - 25);
    if (s.wall == 2) g.create<obj_wall_broken>(x + 115, y - 25);
}

}  // namespace kv
