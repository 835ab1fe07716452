#include "battle/objRock.hpp"

#include "core/assets_ids.hpp"

namespace kv {

void objRock::on_create() {
    sprite_index = spr("spr_rock");
}

}  // namespace kv
