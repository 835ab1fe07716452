// The main page's help button: the way to the help screen, from level 7 in the main village.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_rules : public MainPageButton {
  public:
    static constexpr int kFrameIdle = 0, kFramePressed = 1;

    obj_rules() : MainPageButton(7, "spr_rules") {}
    void on_press() override;
    void on_release() override;
};

}  // namespace kv
