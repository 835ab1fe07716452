// The explosion a rock of the explosive tower turns into: it hurts what it touches every frame, and some
// forms end it at once.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_explosion : public eng::Instance {
  public:
    static constexpr double kAnimation = 5;

    void on_create() override;
    void on_animation_end() override;
};

}  // namespace kv
