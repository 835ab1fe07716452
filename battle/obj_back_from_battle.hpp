// The Back button of the battle preparation: the main page again, nothing spent.
#pragma once

#include "battle/battle_button.hpp"

namespace kv {

class obj_back_from_battle : public BattleButton {
  public:
    void on_create() override;
    void on_press() override;
    void on_release() override;
};

}  // namespace kv
