// A training target: stands at a random point, falls when an arrow hits it, pays and makes the next one.
#pragma once

#include "battle/arrow_target.hpp"

namespace kv {

class obj_target_training : public ArrowTarget {
  public:
    static constexpr int kLyingFrame = 4;
    static constexpr int kLyingFrames = 30;
    static constexpr int kGold = 5;
    static constexpr double kShrink = 0.05;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

// The skip button of the training; nothing in the game puts it up.
class obj_skip : public eng::Instance {
  public:
    void on_create() override;
    void on_release() override;
};

}  // namespace kv
