#include "rivals/obj_send_spy.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_send_spy::on_create() {
    sprite_index = spr("spr_send_spy");
    image_speed = 0;
    depth = -110;
}

}  // namespace kv
