// The push listener: hands the device's push registration id to the server and ties it to the player.
// Made after each step that clears the screen; on the desktop it goes at once.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_notification : public eng::Instance {
  public:
    // Ties the known push id to the player this long after the platform reported it again.
    static constexpr int kUpdateTimer = 0;
    static constexpr int kUpdateFrames = 5;

    void on_create() override;
    void on_platform(const eng::PlatformEvent& e) override;
    void on_timer(int k) override;
    void on_draw() override {}
};

}  // namespace kv
