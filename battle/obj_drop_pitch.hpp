// The DROP PITCH button of the preparation: arms the pouring and shows the zone and the pots left.
#pragma once

#include "battle/battle_button.hpp"

namespace kv {

class obj_drop_pitch : public BattleButton {
  public:
    int drop = 0;  // 1 once released: the zone is outlined

    void on_create() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
