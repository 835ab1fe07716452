// The main page's village-screen button: it flashes while the arrows run low in the main village and
// leads to the village screen.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_go_to_village : public eng::Instance {
  public:
    static constexpr int kMostArrowsHidden = 50;  // the barrack refills to this many

    void on_create() override;
    void on_press() override;
    void on_release() override;
};

// How fast the button flashes for the arrows left (0: still).
double village_button_flash(bool main_village, int arrows_left);

}  // namespace kv
