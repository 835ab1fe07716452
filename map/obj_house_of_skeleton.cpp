#include "map/obj_house_of_skeleton.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_house_of_skeleton::on_create() {
    sprite_index = spr("spr_house_of_skeleton");
    image_index = kStillFrame;
    image_speed = 0;
}

}  // namespace kv
