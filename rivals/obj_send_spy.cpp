#include "rivals/obj_send_spy.hpp"

#include "core/assets_ids.hpp"
#include "core/obj_q.hpp"

namespace kv {

void obj_send_spy::on_create() {
    sprite_index = spr("spr_send_spy");
    image_speed = 0;
    depth = obj_q::kButtonDepth;
}

}  // namespace kv
