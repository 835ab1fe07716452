#include "rivals/obj_get_alliance_msg.hpp"

#include <limits>

#include "rivals/alliance_requests.hpp"

namespace kv {

namespace {

// Records from 10 pixels down, no limit at the top, up to 93 from the bottom; a drag reaches 60 past
// the first; a received record names its sender.
constexpr MessageView::Layout kBoard{10, -std::numeric_limits<double>::infinity(), 93, 60, true, 1.0};

}  // namespace

obj_get_alliance_msg::obj_get_alliance_msg() : MessageView(kBoard) {}

void obj_get_alliance_msg::on_create() {
    getAllianceMessages = get_alliance_messages();
    set_timer(kPollTimer, kPollFrames);
}

void obj_get_alliance_msg::on_timer(int k) {
    if (k != kPollTimer) return;
    getAllianceMessages = get_alliance_messages();
    set_timer(kPollTimer, kPollFrames);
}

void obj_get_alliance_msg::on_http(const eng::HttpReply& r) {
    if (getAllianceMessages.ok(r)) take_reply(r.text);
}

}  // namespace kv
