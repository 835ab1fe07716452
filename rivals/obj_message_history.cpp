#include "rivals/obj_message_history.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_message_history::on_create() {
    if (main_village_below(9)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_message_history");
    image_index = 0;
    image_speed = 0;
}

}  // namespace kv
