// The alliance board's send button: asks for a text and posts it to the board.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_send_alliance_msg : public eng::Instance {
  public:
    static constexpr int kSendTimer = 0;
    static constexpr const char* kPrompt = "Send Message to your alliance";
    static constexpr const char* kLabel = "click here to send a new message:";

    std::string typed;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
