// The main page's alliances button. Stand-in until the alliances land: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_go_to_alliance : public MainPageButton {
  public:
    obj_go_to_alliance() : MainPageButton(11, "spr_go_to_alliance") {}
};

}  // namespace kv
