// The main page's battles button. Stand-in until the battle reports land: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_battle_history : public MainPageButton {
  public:
    obj_battle_history() : MainPageButton(12, "spr_battle_history") {}
};

}  // namespace kv
