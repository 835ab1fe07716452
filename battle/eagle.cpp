#include "battle/eagle.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_eagle::on_create() {
    sprite_index = spr("spr_eagle");
    image_speed = 0.2;
}

bool obj_eagle::hit_by_arrow(obj_arrow&) {
    return true;
}

void obj_eagle_leave::on_create() {
    sprite_index = spr("spr_eagle");
    image_speed = 0.2;
}

bool obj_eagle_leave::hit_by_arrow(obj_arrow&) {
    return true;
}

void obj_eagle_dealth::on_create() {
    sprite_index = spr("spr_eagle_dealth");
    image_speed = 0.5;
}

}  // namespace kv
