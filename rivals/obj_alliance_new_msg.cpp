#include "rivals/obj_alliance_new_msg.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_alliance_new_msg::on_create() {
    if (main_village_below(12)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_alliance_new_msg");
    // The picture of a count that has not arrived yet.
    image_index = 2;
    image_speed = 0;
}

}  // namespace kv
