// The main page's Quest button. Stand-in until the quest line lands: its picture and its level lock.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_learning : public MainPageButton {
  public:
    obj_learning() : MainPageButton(2, "spr_learning") {}
    void on_create() override;
};

}  // namespace kv
