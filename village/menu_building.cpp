#include "village/menu_building.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

void MenuBuilding::on_create() {
    sprite_index = spr(sprite_);
    image_index = 0;
    image_speed = 0;
}

void MenuBuilding::on_press() {
    if (gs().question_exist != 0) return;
    image_index = 1;
    play_snd(snd_click);
}

void MenuBuilding::on_release() {
    GameState& s = gs();
    if (s.question_exist != 0) return;
    image_index = 0;
    // One menu at a time, and none over a dialog.
    if (!s.q.empty()) return;
    s.q = menu_;
    open_();
}

}  // namespace kv
