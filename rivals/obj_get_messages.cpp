#include "rivals/obj_get_messages.hpp"

#include "engine/core/game.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/rivals_requests.hpp"

namespace kv {

namespace {

// Records between 30 pixels from the top and 90 from the bottom; a drag reaches 40 past the first.
constexpr MessageView::Layout kConversation{0, 30, 90, 40, false, 0.9};

}  // namespace

obj_get_messages::obj_get_messages() : MessageView(kConversation) {}

void obj_get_messages::on_timer(int k) {
    if (k != kPollTimer) return;
    getPlayerMessages = get_player_messages(otherPlayerID);
    set_timer(kPollTimer, kPollFrames);
}

void obj_get_messages::on_http(const eng::HttpReply& r) {
    if (!getPlayerMessages.ok(r)) return;
    if (!take_reply(r.text)) return;
    const double bottom = game().room_height() - kSendDy;
    for (obj_message* m : game().all<obj_message>()) m->y = bottom;
}

}  // namespace kv
