// A puddle of pitch on the field, and the burning pitch it turns into.
#pragma once

#include "battle/arrow_target.hpp"

namespace kv {

class obj_oil : public ArrowTarget {
  public:
    // Frames from the first touch of fire to its own burning.
    static constexpr int kCatchFrames = 4;

    int change = 1;  // 0 once a fire has touched it and its ignition runs

    void on_create() override;
    void on_timer(int k) override;
    // A fire arrow lights it and every hero arrow on the field is gone; a plain one flies over.
    bool hit_by_arrow(obj_arrow& arrow) override;
    // It burns from now on.
    void ignite();
};

// Burns for a number of loops of its animation, hurting every enemy form that stands in it.
class obj_oil_fire : public eng::Instance {
  public:
    static constexpr double kAnimation = 0.2;
    static constexpr int kLastLoop = 15;    // loops counted before the last one
    static constexpr int kSoundLoops = 10;  // loop ends that start its sound again

    int endfire = 0;

    void on_create() override;
    void on_animation_end() override;
};

}  // namespace kv
