// An enemy arrow shot at the hero: an arc to the left that sticks in the fortress or slides along the ground.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_en_arraw : public eng::Instance {
  public:
    // Below this line an arrow that reaches the fortress sticks in its wall; above it flies over.
    static constexpr double kStickY = 176;
    static constexpr int kStuckFrames = 15;

    bool stuck = false;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
};

// A shooter at the end of drawing its bow: it holds that frame, looses an arrow from its point + (dx, dy)
// with the bow's sound, and its countdown 0 runs for the frames until it walks again.
void loose_enemy_arrow(eng::Instance& shooter, int held_frame, double dx, double dy, int walk_again_frames);

}  // namespace kv
