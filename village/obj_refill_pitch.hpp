// One barrel of the video reward, speeding up toward the market; it counts once it is below y 300.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_refill_pitch : public eng::Instance {
  public:
    static constexpr double kStartSpeed = 4, kSpeedUp = 1.2, kScale = 0.6;
    static constexpr double kCountBelowY = 300;

    void on_create() override;
    void on_step() override;
    void on_room_end() override;
};

}  // namespace kv
