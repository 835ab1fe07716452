#include "rivals/obj_battle_history.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_battle_history::on_create() {
    if (main_village_below(12)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_battle_history");
    image_index = 0;
    image_speed = 0;
}

}  // namespace kv
