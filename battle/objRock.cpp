#include "battle/objRock.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void objRock::on_create() { sprite_index = spr("spr_rock"); }

void obj_explosion::on_create() { sprite_index = spr("spr_explosion"); }

}  // namespace kv
