#include "village/obj_campfire.hpp"

#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "village/obj_update.hpp"

namespace kv {

void obj_campfire::on_create() {
    sprite_index = spr("spr_campfire");
    image_speed = 0.2;
    // Two voices now and two a little later: the fire grows as the player looks at it.
    play_musik(snd_fire);
    play_musik(snd_fire);
    set_timer(0, kSecondVoicesFrames);
}

void obj_campfire::on_timer(int k) {
    if (k != 0) return;
    play_musik(snd_fire);
    play_musik(snd_fire);
}

void obj_campfire::on_step() {
    game().effect_create(eng::EffectKind::Smoke, eng::EffectSize::Small, x, y - kSmokeLift, eng::c_gray,
                         false);
}

void obj_campfire::on_release() {
    GameState& s = gs();
    if (s.question_exist != 0 || !s.q.empty()) return;
    s.q = kind::rate;
    raise_village_dialog();
}

}  // namespace kv
