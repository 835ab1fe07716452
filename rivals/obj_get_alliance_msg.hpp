// The alliance board: the members' messages, asked for at once and again every 120 frames.
#pragma once

#include "core/server_request.hpp"
#include "rivals/message_view.hpp"

namespace kv {

class obj_get_alliance_msg : public MessageView {
  public:
    static constexpr int kPollTimer = 0, kPollFrames = 120;

    RequestHandle getAllianceMessages;

    obj_get_alliance_msg();
    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
};

}  // namespace kv
