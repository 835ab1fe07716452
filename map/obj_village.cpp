#include "map/obj_village.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_village::on_create() {
    sprite_index = spr("spr_village");
    image_speed = 0;
    pname.clear();
    pid.clear();
    pvillagenbr.clear();
    attacked = isProtected = allianceId = gold = 0;
    d = 0;
    getRequest = 0;
}

}  // namespace kv
