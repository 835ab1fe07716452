/*
 * Keeps the alliance board shut until a count of unread messages has been received. on_create
 * sends the request and on_http turns the answer into a picture, which is also the state that
 * on_release tests.
 */
#include "rivals/obj_alliance_new_msg.hpp"

#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/rivals_rooms.hpp"
#include "rivals/unread_badge.hpp"

namespace kv {

void obj_alliance_new_msg::on_create() {
    MainPageButton::on_create();
    // The base class can end this object during creation, and then no request is sent.
    if (!alive()) return;
    checkAllianceNewMessages = check_alliance_new_messages();
}

void obj_alliance_new_msg::on_http(const eng::HttpReply& r) {
    if (!checkAllianceNewMessages.ok(r)) return;
    count = r.text;
    long long n = 0;
    // A reply that is not a number leaves the waiting picture, so the button stays shut.
    if (!eng::parse_int(eng::trim(count), &n)) return;
    // Unread messages open the board too: it is where they are read.
    if (n == -1)
        image_index = kNoAlliance;
    else if (n >= 0)
        image_index = kOpen;
}

void obj_alliance_new_msg::on_release() {
    // Only the waiting picture blocks the way; after a reply of -1 the board still opens.
    if (gs().question_exist != 0 || image_index == kWaiting) return;
    play_snd(snd_click);
    goto_room(kAllianceBoardRoom);
}

void obj_alliance_new_msg::on_draw() {
    draw_self();
    draw_unread_badge(x, y, count);
}

}  // namespace kv
