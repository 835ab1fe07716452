// The main page's rankings button. Stand-in until the rankings land: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class objTopWarriors : public MainPageButton {
  public:
    objTopWarriors() : MainPageButton(2, "spr_top_warriors") {}
};

}  // namespace kv
