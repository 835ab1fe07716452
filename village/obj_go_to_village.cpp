#include "village/obj_go_to_village.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"

namespace kv {

double village_button_flash(bool main_village, int arrows_left) {
    if (!main_village) return 0;
    if (arrows_left < 10) return 0.5;
    if (arrows_left < 40) return 0.1;
    return 0;
}

void obj_go_to_village::on_create() {
    const GameState& s = gs();
    // With one village the button only comes when the arrows run low (the barrack refills to 50).
    if (s.arrow_left > 50 && s.villages <= 1) {
        destroy();
        return;
    }
    sprite_index = spr("spr_go_to_village");
    image_index = 0;
    image_speed = village_button_flash(s.village.empty(), s.arrow_left);
}

}  // namespace kv
