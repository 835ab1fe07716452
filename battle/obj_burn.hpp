// The BURN button of the colonised villages, where the hero cannot shoot fire arrows.
#pragma once

#include "battle/battle_button.hpp"

namespace kv {

class obj_burn : public BattleButton {
  public:
    static constexpr double kX = 555, kY = 433;

    void on_create() override;
};

}  // namespace kv
