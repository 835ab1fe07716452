/*
 * Shows the score on a defeat screen in the middle of the room and restarts the game on release.
 * Callers go through put_up, which removes a standing screen first and so may be called more than
 * once.
 */
#include "battle/obj_restart.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

obj_restart* obj_restart::put_up() {
    eng::Game& g = eng::game();
    for (obj_restart* r : g.all<obj_restart>()) r->destroy();
    return g.create<obj_restart>(0, 0);
}

void obj_restart::on_create() {
    sprite_index = spr("spr_restart");
    image_index = 0;
    image_speed = 0;
    // put_up creates it at 0, 0; its real place is set here.
    x = game().room_width() / 2.0;
    y = game().room_height() / 2.0;
}

void obj_restart::on_press() {
    image_index = 1;
    play_snd(snd_click);
}

void obj_restart::on_release() {
    game().game_restart();
    audio_stop_sound(snd_game);
    // Cleared only on release, because on_draw shows this score until then.
    gs().military_points = 0;
}

void obj_restart::on_draw() {
    draw_self();
    label_artless_button(*this, "RESTART");
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text(x - 75, y - 80, "Your Score: " + std::to_string(gs().military_points));
}

}  // namespace kv
