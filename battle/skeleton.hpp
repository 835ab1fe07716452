// The Skeleton in all its forms: walking, striking, dying, and the rising Skeleton that climbs out of the
// ground and becomes a walking one.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_skeleton_walking;

class obj_skeleton_dealth : public EnemyDeath {
  protected:
    const DeathRule& death() const override;
};

class obj_skeleton_attack : public GroundStrike<obj_skeleton_walking, obj_skeleton_dealth> {
  public:
    void on_create() override;
    const Weakness& weakness() const override;
};

class obj_skeleton_walking : public GroundWalker<obj_skeleton_attack, obj_skeleton_dealth> {
  public:
    // Frames 0 to 4 show it getting up once; the walk loops from here.
    static constexpr int kWalkLoopFrame = 5;

    void on_create() override;
    void on_animation_end() override;
    const Weakness& weakness() const override;

  protected:
    const WalkerRule& rule() const override;
};

class obj_skeleton_create : public EnemyForm {
  public:
    static constexpr int kStandFrame = 6;
    static constexpr int kStandFrames = 30;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
    const Weakness& weakness() const override;

  protected:
    void die() override;
};

}  // namespace kv
