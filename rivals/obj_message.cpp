#include "rivals/obj_message.hpp"

#include "core/assets_ids.hpp"
#include "core/obj_q.hpp"

namespace kv {

void obj_message::on_create() {
    sprite_index = spr("spr_message");
    image_speed = 0;
    depth = obj_q::kButtonDepth;
}

}  // namespace kv
