// The Skeleton Archer's forms: walking, shooting at the hero from far out, fighting at the wall or a
// spearman once close, dying.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_en_arch_atSoldier;

class obj_en_arch_dealth : public EnemyDeath {
  protected:
    const DeathRule& death() const override;
};

class obj_en_arch_walking : public GroundWalker<obj_en_arch_atSoldier, obj_en_arch_dealth> {
  public:
    // Made right of this line, it stops to shoot after a while.
    static constexpr double kShootFromX = 320;
    static constexpr int kShotMin = 30, kShotMax = 60;
    static constexpr int kTimerShot = 2;

    void on_create() override;
    void on_timer(int k) override;
    bool hit_by_arrow(obj_arrow& arrow) override;
    const Weakness& weakness() const override;

  protected:
    const WalkerRule& rule() const override;
    // Melee countdown out: the melee form takes over on the next frame.
    void begin_strike() override;
    // A fighting spearman in the way: no more shooting.
    void stopped_by_spearman() override;
};

// Drawing the bow: one arrow kills it, whatever its hit points.
class obj_en_arch_attack : public EnemyForm {
  public:
    static constexpr int kHeldFrame = 3;
    static constexpr int kWalkAgainFrames = 5;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
    const Weakness& weakness() const override;

  protected:
    void die() override;
};

// Fighting at the wall or a spearman: nothing hurts it. It strikes once, at the end of its animation.
class obj_en_arch_atSoldier : public EnemyForm {
  public:
    void on_create() override;
    void on_animation_end() override;
    void on_begin_step() override;

  private:
    int walker_ = 0;  // the walker made at the end of the animation, which takes over next frame
};

}  // namespace kv
