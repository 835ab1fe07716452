#include "map/obj_go_to_map.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"

namespace kv {

void obj_go_to_map::on_create() {
    MainPageButton::on_create();
    // Its other creation rules run even when it removed itself.
    const GameState& s = gs();
    sprite_index = spr("spr_go_to_map");
    image_index = s.village.empty() && s.lvl < 9 ? 1 : 0;
}

}  // namespace kv
