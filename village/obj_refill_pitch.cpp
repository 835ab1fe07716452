#include "village/obj_refill_pitch.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"
#include "village/objShowRewardPitch.hpp"
#include "village/obj_shop.hpp"

namespace kv {

namespace {

// The flight is over once nothing is left to send and this was the last barrel in the air.
bool last_of_flight(const obj_refill_pitch& self) {
    eng::Game& g = eng::game();
    for (auto* o : g.all<objShowRewardPitch>())
        if (o->refilling() && o->needed() > 0) return false;
    for (auto* b : g.all<obj_refill_pitch>())
        if (b != &self) return false;
    return true;
}

}  // namespace

void obj_refill_pitch::on_create() {
    sprite_index = spr("spr_refill_pitch");
    image_speed = 0;
    image_xscale = image_yscale = kScale;
    set_speed(kStartSpeed);
}

void obj_refill_pitch::on_step() {
    eng::Game& g = game();
    image_angle = direction();
    set_speed(speed() * kSpeedUp);
    if (obj_shop* shop = g.first<obj_shop>()) move_towards_point(shop->x, shop->y, speed());
    if (y <= kCountBelowY) return;
    play_snd(snd_coins);
    GameState& s = gs();
    s.pitch += 1;
    // Whatever the count: pitch bought meanwhile must not keep the landed barrels off the server.
    if (last_of_flight(*this)) g.create<obj_send_and_save>(0, 0);
    destroy();
}

void obj_refill_pitch::on_room_end() {
    // The screen is left mid-flight: the rest of it is lost, what landed is uploaded, once.
    if (game().first<obj_refill_pitch>() == this) save_send_player_info(gs().village);
}

}  // namespace kv
