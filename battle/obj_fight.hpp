// The Fight button: ends the preparation; the fortress starts the fight 15 frames later.
#pragma once

#include "battle/battle_button.hpp"

namespace kv {

class obj_fight : public BattleButton {
  public:
    // After the campaign only a pending defence can be fought.
    static bool allowed();

    void on_create() override;
    void on_release() override;
};

}  // namespace kv
