#include "battle/obj_back_from_battle.hpp"

#include "battle/main_page_link.hpp"
#include "core/sounds.hpp"

namespace kv {

void obj_back_from_battle::on_create() {
    look("spr_back_from_battle", "BACK");
}

void obj_back_from_battle::on_press() {
    BattleButton::on_press();
    audio_stop_sound(snd_field_music);
}

void obj_back_from_battle::on_release() {
    // The main page downloads the village again, so the thrown-out spearmen come back.
    rebuild_main_page();
}

}  // namespace kv
