// The main page's alliance-board button. Stand-in until the board lands: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_alliance_new_msg : public MainPageButton {
  public:
    // Frame 2: the picture of a count that has not arrived yet.
    obj_alliance_new_msg() : MainPageButton(12, "spr_alliance_new_msg", 2) {}
};

}  // namespace kv
