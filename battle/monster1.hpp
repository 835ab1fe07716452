// The Armaddon, the heavy monster: walking, striking, dying.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_monster1_walking;

class obj_monster1_dealth : public EnemyDeath {
  protected:
    const DeathRule& death() const override;
};

class obj_monster1_attack : public GroundStrike<obj_monster1_walking, obj_monster1_dealth> {
  public:
    void on_create() override;
    const Weakness& weakness() const override;
};

class obj_monster1_walking : public GroundWalker<obj_monster1_attack, obj_monster1_dealth> {
  public:
    void on_create() override;
    const Weakness& weakness() const override;

  protected:
    const WalkerRule& rule() const override;
    // Its striking form stands from the countdown on; the walker hands over and goes a frame later.
    void begin_strike() override;
};

}  // namespace kv
