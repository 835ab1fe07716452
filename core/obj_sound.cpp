/*
 * Shows frame 1 while the sound volume is above zero and frame 0 otherwise; a press switches sound
 * and music together.
 */
#include "core/obj_sound.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"

namespace kv {

void obj_sound::on_create() {
    sprite_index = spr("spr_sound");
    image_speed = 0;
    image_index = gs().sound > 0 ? 1 : 0;
}

void obj_sound::on_press() {
    if (gs().question_exist != 0) return;
    GameState& s = gs();
    if (s.sound > 0) {
        audio_stop_all();
        s.sound = 0;
        s.music = 0;
        image_index = 0;
    } else {
        s.sound = 0.2;
        s.music = 0.1;
        play_musik(snd_game);
        image_index = 1;
    }
    // Both branches end here: switching off stores 0 and 0, switching on 0.2 and 0.1.
    ini_write_real(key::Sound, s.sound);
    ini_write_real(key::Music, s.music);
}

}  // namespace kv
