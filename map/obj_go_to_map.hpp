// The main page's world-map button. Stand-in until the map entry lands: its picture (locked below
// level 9 in the main village) and its own removal rule.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_go_to_map : public MainPageButton {
  public:
    obj_go_to_map() : MainPageButton(2, "spr_go_to_map") {}
    void on_create() override;
};

}  // namespace kv
