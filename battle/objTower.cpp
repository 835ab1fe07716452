#include "battle/objTower.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"

namespace kv {

void objTower::on_create() {
    sprite_index = spr("spr_tower");
    image_speed = 0;
    int level = gs().TowerLevel;
    image_index = level >= 3 ? 2 : level == 2 ? 1 : 0;
}

}  // namespace kv
