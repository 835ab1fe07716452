// The main page's village-switch button. Stand-in until the village switch lands: its picture (the
// current village's first frame) and its own removal rule.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_villages : public MainPageButton {
  public:
    obj_villages() : MainPageButton(2, "spr_villages") {}
    void on_create() override;
};

}  // namespace kv
