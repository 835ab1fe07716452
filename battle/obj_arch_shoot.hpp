// The hero's after-shot pose: a moment's rest before he is ready again.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_arch_shoot : public eng::Instance {
  public:
    static constexpr int kPoseFrames = 40;

    void on_create() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
