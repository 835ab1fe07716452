// Uploads the current village under the waiting indicator and repeats it until the server acknowledges.
#pragma once

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_send_and_save : public eng::Instance {
  public:
    RequestHandle playerInfo;

    static constexpr int kRetryFrames = 60;
    // A reply lost while the screen was paused would otherwise leave the lock up for good.
    static constexpr int kLostReplyFrames = 300;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}

  private:
    void upload();
};

}  // namespace kv
