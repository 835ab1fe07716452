// The BURN button of the colonised villages, where the hero cannot shoot fire arrows: one use lights every
// puddle on the field.
#pragma once

#include "battle/battle_button.hpp"

namespace kv {

class obj_burn : public BattleButton {
  public:
    static constexpr double kX = 555, kY = 433;

    void on_create() override;
    void on_release() override;
};

}  // namespace kv
