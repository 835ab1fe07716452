// The view of one private conversation, asked for again every 120 frames while it stands.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "rivals/message_view.hpp"

namespace kv {

class obj_get_messages : public MessageView {
  public:
    static constexpr int kPollTimer = 0;
    static constexpr int kPollFrames = 120;
    // The send button stands here once the conversation has come (kSendDy above the bottom edge),
    // and as far below it before.
    static constexpr double kSendX = 580, kSendDy = 40;

    std::string otherPlayerID;
    RequestHandle getPlayerMessages;

    obj_get_messages();
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
};

}  // namespace kv
