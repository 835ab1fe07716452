// The eagle that carries a Skeleton over the field, the eagle flying off after its drop, and the dying eagle.
// A carrying eagle shot down leaves its Skeleton falling; that one counts once it has lain a while.
#pragma once

#include "battle/arrow_target.hpp"

namespace kv {

class obj_eagle : public ArrowTarget {
  public:
    static constexpr double kTowardX = 200, kTowardY = 250, kSpeed = 2.5;
    static constexpr int kDropMin = 70, kDropSpread = 100;
    static constexpr int kFallFrames = 15, kLieFrames = 15;
    static constexpr double kFallSpeed = 2;
    static constexpr int kFallingFrame = 0, kLyingFrame = 3;
    static constexpr int kPoints = 10;
    static constexpr int kTimerDrop = 0, kTimerFall = 1, kTimerCount = 2;

    // 1 once shot: it is the falling Skeleton from then on.
    int falling = 0;

    void on_create() override;
    void on_timer(int k) override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_eagle_leave : public ArrowTarget {
  public:
    static constexpr double kTowardX = 650, kSpeed = 3;

    void on_create() override;
    void on_step() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_eagle_dealth : public eng::Instance {
  public:
    static constexpr int kHeldFrame = 6;
    static constexpr int kRemoveFrames = 5;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
};

}  // namespace kv
