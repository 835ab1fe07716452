/*
 * Replaces the conversation list with one conversation: a view that polls for the messages and a
 * send button addressed to the same player.
 */
#include "rivals/obj_pl_conv.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_get_messages.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_recent_conv.hpp"

namespace kv {

void obj_pl_conv::on_create() {
    sprite_index = spr("spr_pl_conv");
    image_speed = 0;
    image_index = 0;
}

void obj_pl_conv::on_press() {
    image_index = 1;
    play_snd(snd_click);
}

void obj_pl_conv::on_release() {
    eng::Game& g = game();
    obj_get_messages* view = g.create<obj_get_messages>(0, 0);
    view->otherPlayerID = pid;
    // The view does not start its own polling, so its first request depends on this timer. The
    // player id is set before it fires.
    view->set_timer(obj_get_messages::kPollTimer, 1);
    // Out of sight below the screen until the conversation has come.
    obj_message* send =
        g.create<obj_message>(obj_get_messages::kSendX, g.room_height() + obj_get_messages::kSendDy);
    send->recieverID = pid;
    send->recieverName = pname;
    // Comes last because this button is among those removed, and its pid and pname are copied
    // above.
    remove_every<obj_recent_conv>();
    remove_every<obj_pl_conv>();
}

void obj_pl_conv::on_draw() {
    draw_self();
    label_artless_button(*this, "OPEN");
}

}  // namespace kv
