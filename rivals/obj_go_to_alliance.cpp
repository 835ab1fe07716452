#include "rivals/obj_go_to_alliance.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_go_to_alliance::on_create() {
    if (main_village_below(11)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_go_to_alliance");
    image_index = 0;
    image_speed = 0;
}

}  // namespace kv
