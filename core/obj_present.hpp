// The start screen's title animation: a red sweep, then the four-colour title fading in.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_present : public eng::Instance {
  public:
    int sweep = 100;
    double opacity = 0.1;

    static constexpr const char* kTitle = "Korvandel";

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    int fade_steps_ = 0;
};

}  // namespace kv
