// An enemy arrow shot at the hero: an arc to the left that sticks in the fortress or slides along the ground.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_en_arraw : public eng::Instance {
  public:
    // Below this line an arrow that reaches the fortress sticks in its wall; above it flies over.
    static constexpr double kStickY = 176;
    static constexpr int kStuckFrames = 15;

    bool stuck = false;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
};

}  // namespace kv
