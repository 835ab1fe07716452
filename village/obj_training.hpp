// The animated hint pointer that marks a part of the screen; at most one stands at a time.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_training : public eng::Instance {
  public:
    static constexpr double kAnimSpeed = 0.4;
    static constexpr double kScale = 0.8;

    void on_create() override;
    void on_draw() override;
};

}  // namespace kv
