// A rock the tower throws at a walker in its reach: aimed once, pulled down a little, gone after a second
// or two. From TowerLevel 4 it turns into an explosion instead of hurting.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class EnemyForm;

class objRock : public eng::Instance {
  public:
    static constexpr double kGravity = 0.05;
    static constexpr int kLifeFrames = 60;
    static constexpr int kDamage = 40;  // hundredths of a hit point
    // Beyond this x it is a long throw: faster, and aimed higher the farther the enemy.
    static constexpr double kLongThrowX = 200;
    static constexpr double kLongSpeed = 5, kShortSpeed = 4;

    void on_create() override;
    void on_timer(int k) override;

  private:
    void hit(EnemyForm& e);
};

}  // namespace kv
