// The main page's Quest button: the quest line's progress as N/15, a blinking tick while the current task
// is fulfilled, and the way to the tasks screen.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_learning : public MainPageButton {
  public:
    static constexpr int kBlinkTimer = 0, kBlinkFrames = 15;
    static constexpr double kXScale = 0.3, kYScale = 0.23;

    int tasks = 15;    // shown after the slash
    int drawJust = 0;  // 1 while the tick's blink is on

    obj_learning() : MainPageButton(2, "spr_learning") {}
    void on_create() override;
    void on_timer(int k) override;
    void on_release() override;
    void on_draw() override;
};

// Whether the Quest button's tick may show: the current task holds, and it is no typed one nor the last.
bool quest_tick_due();

}  // namespace kv
