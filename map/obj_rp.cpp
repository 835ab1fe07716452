#include "map/obj_rp.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_rp::on_create() {
    sprite_index = spr("spr_rp");
    image_speed = 0;
    RPID.clear();
    allianceID = 0;
    name = "RP";
    sp = 0;
    lvl = 0;
}

}  // namespace kv
