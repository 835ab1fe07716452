// The blinking upgrade marker on the house the next purchase raises; a press asks to buy that house.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_update : public eng::Instance {
  public:
    double alfa = 0;  // opacity, fading in and out
    double a = 0;     // its change a frame

    static constexpr double kFade = 0.1;
    static constexpr double kLift = 10;  // drawn this far above its point

    void on_create() override;
    void on_step() override;
    void on_press() override;
    void on_draw() override;
};

// Creates the question dialog at the village screen's dialog point: the room's centre, 30 px up.
void raise_village_dialog();

}  // namespace kv
