/*
 * Checks the level lock once, at creation, so a later level change does not affect a standing
 * button.
 */
#include "core/main_page_button.hpp"

#include "core/assets_ids.hpp"
#include "core/level_lock.hpp"

namespace kv {

void MainPageButton::on_create() {
    if (main_village_below(unlock_level_)) {
        destroy();
        return;
    }
    sprite_index = spr(sprite_);
    image_index = frame_;
    image_speed = 0;
}

}  // namespace kv
