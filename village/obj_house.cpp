#include "village/obj_house.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_house::on_create() {
    sprite_index = spr("spr_house");
    image_index = 0;
    image_speed = 0;
    // Behind the marker and the menus that fan out over the lower plots.
    depth = 5;
}

}  // namespace kv
