// The tasks screen's answer box: a press asks for the answer, which goes to the controller's next check.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_text_box : public eng::Instance {
  public:
    static constexpr int kAskTimer = 0, kAskFrames = 5;
    static constexpr double kAnimSpeed = 0.1, kTextScale = 1.3;
    static constexpr double kTextDx = -45, kTextDy = -15;

    std::string msg;  // the typed text shown in the box

    void on_create() override;
    void on_press() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
