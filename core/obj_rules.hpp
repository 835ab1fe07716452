// The main page's help button. Stand-in until the help screen lands: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_rules : public MainPageButton {
  public:
    obj_rules() : MainPageButton(7, "spr_rules") {}
};

}  // namespace kv
