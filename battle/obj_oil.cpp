#include "battle/obj_oil.hpp"

#include "battle/obj_arrow.hpp"
#include "battle/obj_back_from_battle.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_oil::on_create() {
    sprite_index = spr("spr_oil");
    image_speed = 0;
    change = 1;
    // From the first puddle on there is no way back out of the battle.
    for (auto* b : game().all<obj_back_from_battle>()) b->destroy();
}

bool obj_oil::hit_by_arrow(obj_arrow&) {
    if (gs().arrow != 2) return false;
    game().change<obj_oil_fire>(this);
    remove_all_hero_arrows();
    return true;
}

void obj_oil_fire::on_create() {
    sprite_index = spr("spr_oil_fire");
    image_speed = 0.2;
    endfire = 0;
}

}  // namespace kv
