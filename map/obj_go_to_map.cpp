#include "map/obj_go_to_map.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_go_to_map::on_create() {
    const GameState& s = gs();
    // Its other creation rules run even when it removes itself, so it does not return here.
    if (main_village_below(2)) destroy();
    sprite_index = spr("spr_go_to_map");
    image_speed = 0;
    image_index = s.village.empty() && s.lvl < 9 ? 1 : 0;
}

}  // namespace kv
