#include "village/obj_learning.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_learning::on_create() {
    if (main_village_below(2)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_learning");
    image_index = 0;
    image_speed = 0;
    image_xscale = 0.3;
    image_yscale = 0.23;
}

}  // namespace kv
