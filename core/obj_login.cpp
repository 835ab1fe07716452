#include "core/obj_login.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"

namespace kv {

void obj_login::on_create() {
    sprite_index = spr("spr_start");
    image_index = 3;
    image_speed = 0;
    if (gs().lvl > -2) destroy();
}

}  // namespace kv
