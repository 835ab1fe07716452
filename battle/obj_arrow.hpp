// The hero's arrow: a ballistic flight across the field, a short rest on the ground, one hit.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_arrow : public eng::Instance {
  public:
    static constexpr double kLaunchDirection = 45;
    static constexpr double kGravity = 0.8;
    static constexpr int kGroundFrames = 10;

    double dir = kLaunchDirection;  // the last direction seen in flight
    bool landed = false;

    // Speed of an arrow loosed at power p.
    static double speed_for(double p) { return 5 + p / 2; }

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
};

// Every hero arrow on the field, flying or lying, is gone (a lit puddle takes them).
void remove_all_hero_arrows();

}  // namespace kv
