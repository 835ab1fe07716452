// The send button of a private message: in a conversation view and in the details of another player's
// village on the world map. It asks for the text, then sends it and closes any dialog it stood in.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_message : public eng::Instance {
  public:
    static constexpr const char* kPromptTitle = "Send Message to ";
    static constexpr const char* kSentText = "Message Sent";
    static constexpr int kSendTimer = 0;
    static constexpr int kSendDelay = 15;  // frames from the prompt's close to the post

    std::string recieverID;
    std::string recieverName;
    std::string typed;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
