// The main page's inbox button. Stand-in until the private messages land: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_message_history : public MainPageButton {
  public:
    obj_message_history() : MainPageButton(9, "spr_message_history") {}
};

}  // namespace kv
