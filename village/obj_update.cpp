#include "village/obj_update.hpp"

#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void raise_village_dialog() {
    eng::Game& g = eng::game();
    g.create<obj_q>(g.room_width() / 2.0, g.room_height() / 2.0 - 30);
}

void obj_update::on_create() {
    sprite_index = spr("spr_update");
    image_speed = 0;
    depth = 4;
    alfa = 0;
    a = 0;
}

void obj_update::on_step() {
    // Sums of 0.1 miss 0 and 1 by a hair; those count as reached.
    if (alfa <= 1e-9) a = kFade;
    if (alfa >= 1 - 1e-9) a = -kFade;
    alfa += a;
}

void obj_update::on_press() {
    GameState& s = gs();
    // No test of q: the marker also acts over an open menu, whose buttons the dialog then removes.
    if (s.question_exist != 0) return;
    s.q = kind::shop;
    s.click = purchase::house;
    raise_village_dialog();
}

void obj_update::on_draw() {
    eng::draw_sprite_ext(sprite_index, 0, x, y - kLift, 1, 1, 0, eng::c_blue, alfa);
}

}  // namespace kv
