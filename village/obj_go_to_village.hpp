// The main page's village-screen button. Stand-in until the village screen lands: its picture, its
// flashing for low arrows and its own removal rule.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_go_to_village : public eng::Instance {
  public:
    void on_create() override;
};

// How fast the button flashes for the arrows left (0: still).
double village_button_flash(bool main_village, int arrows_left);

}  // namespace kv
