// The hero on the fortress in his ready pose: he draws the bow while SHOOT is held.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_archer : public eng::Instance {
  public:
    static constexpr double kStartPower = 3;
    static constexpr int kDrawnFrame = 4;
    static constexpr double kDrawSpeed = 0.4;

    void on_create() override;
    void on_animation_end() override;
    void on_draw() override;
    // A press on SHOOT with arrows in stock: the bow is drawn and held.
    void draw_bow();
};

// In a colony the hero is only a faint grey ghost, whatever his pose.
void draw_hero(const eng::Instance& pose);

}  // namespace kv
