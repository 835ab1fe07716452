// The SHOOT button of the main village: press draws the bow, holding builds power, release looses an arrow.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_power : public eng::Instance {
  public:
    static constexpr double kX = 555, kY = 433;
    static constexpr double kPowerStep = 0.7, kPowerTop = 30;
    // Below this many arrows the arrow video is offered, once a battle.
    static constexpr int kFewArrows = 20;

    int press = 1;         // 0 once a press drew the bow: the next release shoots
    int refillArrows = 0;  // 1 once the video was offered

    void on_create() override;
    void on_press() override;
    void on_held() override;
    void on_release() override;
    void on_draw() override;

  private:
    void offer_video();
};

}  // namespace kv
