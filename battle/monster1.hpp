// The Armaddon, the heavy monster: walking, striking, dying.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_monster1_walking : public EnemyWalker {
  public:
    static int full_hp();

    void on_create() override;
    void on_begin_step() override;
    void on_draw() override;

  protected:
    const WalkerRule& rule() const override;
    void pay_escape() override;
    void screams() override;
    void begin_strike() override;
    void die() override;

  private:
    // Its striking form stands from the countdown on; the walker hands over and goes a frame later.
    int striker_ = 0;
};

class obj_monster1_attack : public EnemyStrike {
  public:
    void on_create() override;

  protected:
    EnemyForm* new_walker() override;
};

class obj_monster1_dealth : public EnemyDeath {
  protected:
    const DeathRule& death() const override;
};

}  // namespace kv
