// The enemy spearman, another player's soldier in a defence: walking, striking, dying. Drawn mirrored.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_en_spearman_walking;

class obj_en_spearman_dealth : public EnemyDeath {
  public:
    void on_create() override;

  protected:
    const DeathRule& death() const override;
};

class obj_en_spearman_attack : public GroundStrike<obj_en_spearman_walking, obj_en_spearman_dealth> {
  public:
    void on_create() override;
    const Weakness& weakness() const override;
};

class obj_en_spearman_walking : public GroundWalker<obj_en_spearman_attack, obj_en_spearman_dealth> {
  public:
    // Beyond this x it walks straight in and looks again every kLookFrames.
    static constexpr double kFieldEdge = 640;
    static constexpr int kLookFrames = 60;
    static constexpr long long kGoldPerVillager = 200;

    void on_create() override;
    const Weakness& weakness() const override;

  protected:
    const WalkerRule& rule() const override;
    void set_off() override;
    void pay_escape() override;
};

}  // namespace kv
