#include "village/obj_villages.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/level_lock.hpp"

namespace kv {

void obj_villages::on_create() {
    // Nothing to switch between with one village, and the main village keeps it locked at first.
    if (gs().villages < 2 || main_village_below(2)) {
        destroy();
        return;
    }
    sprite_index = spr("spr_villages");
    int n = village_number();
    image_index = n >= 1 && n <= 4 ? 2 * (n - 1) : 0;
    image_speed = 0;
}

}  // namespace kv
