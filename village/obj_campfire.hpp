// The village's campfire: it crackles with four voices and smokes, and a tap asks the player to rate
// the game.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_campfire : public eng::Instance {
  public:
    static constexpr int kSecondVoicesFrames = 60;
    static constexpr double kSmokeLift = 10;

    void on_create() override;
    void on_timer(int k) override;
    void on_step() override;
    void on_release() override;
};

}  // namespace kv
