// The pause button of the fight.
#pragma once

#include "battle/battle_button.hpp"

namespace kv {

class obj_pause : public BattleButton {
  public:
    void on_create() override;
    void on_release() override;
};

}  // namespace kv
