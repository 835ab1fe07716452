/*
 * Handles the screen after a won battle. Creation places the button and the experience panel, and
 * a one-frame timer then plays the victory sound, clears the archers and sends the score. A
 * release while obj_send_and_save still exists is only remembered, and on_step leaves once that
 * object is gone.
 */
#include "battle/obj_next.hpp"

#include "battle/battle_common.hpp"
#include "battle/hero.hpp"
#include "battle/obj_promoted.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_notification.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"

namespace kv {

bool obj_next::leads_to_rankings(int lvl, const std::string& name) {
    // The name needs at least four bytes: at level 7 "Anna" leads to the rankings, "Bob" does not.
    return (lvl == 3 || lvl == 7 || lvl == 11 || lvl == 15) && name.size() > 3;
}

void obj_next::on_create() {
    x = kX;
    y = kY;
    sprite_index = spr("spr_next");
    image_index = 2;
    image_speed = 0;
    released = false;
    set_timer(0, 1);
    game().create<obj_promoted>(x, y - 100);
}

void obj_next::on_timer(int k) {
    if (k != 0) return;
    eng::Game& g = game();
    GameState& s = gs();
    g.activate_all();
    // The upload keeps its indicator up until the server has it.
    if (!g.exists<obj_send_and_save>()) ShowWaiting("no");
    play_snd(snd_victory);
    for (obj_archer* a : g.all<obj_archer>()) a->destroy();
    for (obj_arch_shoot* a : g.all<obj_arch_shoot>()) a->destroy();
    // Without both a name and a PlayerId no score is sent.
    if (!s.name.empty() && !s.PlayerId.empty()) send_score(s.name, s.military_points, s.PlayerId);
}

void obj_next::on_step() {
    if (released && !game().exists<obj_send_and_save>()) leave();
}

void obj_next::on_press() {
    image_index = 3;
    play_snd(snd_click);
}

void obj_next::on_release() {
    // Leaving before the server has the win could lose it: the main page's download would bring the old
    // village back.
    released = true;
    if (!game().exists<obj_send_and_save>()) leave();
}

void obj_next::on_draw() {
    draw_self();
    label_artless_button(*this, "CONTINUE");
}

void obj_next::leave() {
    eng::Game& g = game();
    const GameState& s = gs();
    g.destroy_all();
    g.create<obj_notification>(0, 0);
    int room = leads_to_rankings(s.lvl, s.name) ? g.room_id("rmHighScore") : -1;
    // Falls back in two steps: a negative id here gives rm_0, and a negative id for that gives
    // room 0.
    if (room < 0) room = g.room_id("rm_0");
    g.room_goto(room < 0 ? 0 : room);
}

}  // namespace kv
