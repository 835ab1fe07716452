// The enemy spearman, another player's soldier in a defence: walking, striking, dying. Drawn mirrored.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_en_spearman_walking : public EnemyWalker {
  public:
    static constexpr int kFullHp = 7 * 100;
    // Beyond this x it walks straight in and looks again every kLookFrames.
    static constexpr double kFieldEdge = 640;
    static constexpr int kLookFrames = 60;
    static constexpr long long kGoldPerVillager = 200;

    void on_create() override;
    void on_draw() override;

  protected:
    const WalkerRule& rule() const override;
    void set_off() override;
    void pay_escape() override;
    void screams() override;
    void begin_strike() override;
    void die() override;
};

class obj_en_spearman_attack : public EnemyStrike {
  public:
    void on_create() override;

  protected:
    EnemyForm* new_walker() override;
};

class obj_en_spearman_dealth : public EnemyDeath {
  public:
    void on_create() override;

  protected:
    const DeathRule& death() const override;
};

}  // namespace kv
