#include "village/obj_villages.hpp"

#include "core/game_state.hpp"

namespace kv {

void obj_villages::on_create() {
    // Nothing to switch between with one village.
    if (gs().villages < 2) {
        destroy();
        return;
    }
    MainPageButton::on_create();
    if (!alive()) return;
    int n = village_number();
    image_index = n >= 1 && n <= 4 ? 2 * (n - 1) : 0;
}

}  // namespace kv
