#include "battle/obj_refilll.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

// From under the offer down over the field's edge into the hero's quiver.
const eng::Path& refill_path() {
    static const eng::Path p{{{258, 82}, {200, 90}, {140, 115}, {90, 145}}};
    return p;
}

}  // namespace

void obj_refilll::on_create() {
    sprite_index = spr("spr_refilll");
    image_speed = 0;
    path_start(refill_path(), kSpeed, true);
}

void obj_refilll::on_end_step() {
    // Pointing the way it flies.
    if (x != xprevious || y != yprevious) image_angle = eng::point_direction(xprevious, yprevious, x, y);
}

void obj_refilll::on_path_end() {
    play_snd(snd_coins);
    gs().arrow_left += 1;
    destroy();
}

}  // namespace kv
