#include "rivals/obj_message.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_message::on_create() {
    sprite_index = spr("spr_message");
    image_speed = 0;
    depth = -110;
}

}  // namespace kv
