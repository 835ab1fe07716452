/*
 * Press and release both note where the details dialog stands; release then removes it with its
 * buttons and creates a new obj_q at the same spot. The new dialog gets its subject through q and
 * click in the shared game state.
 */
#include "rivals/obj_send_attack.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_send_spy.hpp"

namespace kv {

void obj_send_attack::on_create() {
    sprite_index = spr("spr_send_attack");
    image_speed = 0;
    depth = obj_q::kButtonDepth;
}

void obj_send_attack::on_press() {
    play_snd(snd_click);
    image_index = 1;
    if (const obj_q* details = game().first<obj_q>()) {
        dialog_x_ = details->x;
        dialog_y_ = details->y;
    }
}

// The details' dialog holds the lock, and the attack dialog takes it over.
void obj_send_attack::on_release() {
    if (const obj_q* details = game().first<obj_q>()) {
        dialog_x_ = details->x;
        dialog_y_ = details->y;
    }
    // The position has to be read before this, since the obj_q it comes from is removed below.
    remove_every<obj_cancel>();
    remove_every<obj_message>();
    remove_every<obj_send_spy>();
    remove_every<obj_q>();
    GameState& s = gs();
    s.q = kind::attack;
    // Target 17, village 2 and distance 340 give "17|2|340".
    s.click = pid + "|" + pvillagenbr + "|" + distance;
    game().create<obj_q>(dialog_x_, dialog_y_);
    destroy();
}

}  // namespace kv
