/*
 * Asks for the unread count once on creation, keeps the reply as text for the badge, and opens the
 * messages room on release.
 */
#include "rivals/obj_message_history.hpp"

#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"
#include "rivals/rivals_requests.hpp"
#include "rivals/rivals_rooms.hpp"
#include "rivals/unread_badge.hpp"

namespace kv {

void obj_message_history::on_create() {
    MainPageButton::on_create();
    // The base's on_create may leave the button no longer alive, and then no request is sent.
    if (!alive()) return;
    CheckNewMessages = check_new_messages();
}

void obj_message_history::on_http(const eng::HttpReply& r) {
    if (CheckNewMessages.ok(r)) count = r.text;
}

void obj_message_history::on_release() {
    if (gs().question_exist != 0) return;
    blackbox(0, 0, 0, 0, 1, 0, 0, 0);
    play_snd(snd_click);
    goto_room(kMessagesRoom);
}

void obj_message_history::on_draw() {
    draw_self();
    draw_unread_badge(x, y, count);
}

}  // namespace kv
