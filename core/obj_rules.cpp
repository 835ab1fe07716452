#include "core/obj_rules.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_rules::on_create() {
    if (main_village_below(7)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_rules");
    image_index = 0;
    image_speed = 0;
}

}  // namespace kv
