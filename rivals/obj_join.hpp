// The Join button of an alliance on the alliance table: open, or closed when the alliance has no free
// place or the player belongs to an alliance already.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_join : public eng::Instance {
  public:
    static constexpr int kOpen = 0, kClosed = 1;
    static constexpr int kCloseTimer = 0, kCloseFrames = 2;
    static constexpr int kJoinLevel = 10;
    static constexpr const char* kLevelText =
        "My Lord, we cannot join any alliance before reaching level 10!";
    static constexpr const char* kFullText =
        "My Lord, we cannot join this Alliance because there is no free place available!";

    std::string allianceId = "0";

    void on_create() override;
    void on_timer(int k) override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
