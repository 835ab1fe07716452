// Asks the server for the player registered to `Email` under the waiting indicator, then restarts
// the game as that player.
#pragma once

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_overridePlayer : public eng::Instance {
  public:
    RequestHandle overidePlayer;

    static constexpr const char* kNotValid = "Email not valid!";
    static constexpr const char* kNoConnection = kNoConnectionText;
    // A reply lost while the game was paused would leave the lock up for good: ask again after this
    // long, which is more than any transfer may take.
    static constexpr int kLostReplyFrames = 600;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}

  private:
    void ask();
    void give_up(const char* message);
};

// Posts the log-in request for `Email`; the caller keeps the handle.
RequestHandle scr_overridePlayer();

}  // namespace kv
