// The dying hero: falls where he stood and puts up the defeat screen.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_pl_death : public eng::Instance {
  public:
    static constexpr int kLyingFrame = 4;
    static constexpr int kDefeatFrames = 50;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
};

}  // namespace kv
