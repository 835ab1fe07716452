// Sends the registration of `Email` for the current player under the waiting indicator; on success
// the Start action runs.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_save_register : public eng::Instance {
  public:
    RequestHandle saveRegistration;
    std::string email;  // the address being registered
    std::string body;   // built once: every repeat sends the address and id of the first try

    static constexpr const char* kRegistered = "You are login using Email: ";
    static constexpr const char* kRefused = "Something wrong, cannot register using Email: ";
    static constexpr int kRetryFrames = 60;
    // A reply lost while the game was paused would leave the lock up for good: ask again after this
    // long, which is more than any transfer may take.
    static constexpr int kLostReplyFrames = 600;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}

  private:
    void send();
    std::string url_;
};

}  // namespace kv
