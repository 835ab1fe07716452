#include "battle/obj_explosion.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void obj_explosion::on_create() {
    sprite_index = spr("spr_explosion");
}

}  // namespace kv
