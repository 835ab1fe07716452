// The main page's alliances button: opens the alliance screen.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_go_to_alliance : public MainPageButton {
  public:
    static constexpr int kUnlockLevel = 11;

    obj_go_to_alliance() : MainPageButton(kUnlockLevel, "spr_go_to_alliance") {}

    void on_release() override;
};

}  // namespace kv
