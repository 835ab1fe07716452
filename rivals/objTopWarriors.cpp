#include "rivals/objTopWarriors.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void objTopWarriors::on_create() {
    if (main_village_below(2)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_top_warriors");
    image_index = 0;
    image_speed = 0;
}

}  // namespace kv
