// The main page's rankings button: opens the rankings screen.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class objTopWarriors : public MainPageButton {
  public:
    static constexpr int kUnlockLevel = 2;

    objTopWarriors() : MainPageButton(kUnlockLevel, "spr_top_warriors") {}

    void on_press() override;
    void on_release() override;
};

}  // namespace kv
