// The King Archer, the boss archer twice the size: walking, shooting, and dying into five rising Skeletons.
// For now a King stands where the wave puts him; arrows, his death and his leaving the field count.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_king_en_arch_walking : public EnemyForm {
  public:
    static constexpr int kFullHp = 180 * 100;
    // Re-made right of this, the King has left the field and counts.
    static constexpr double kGoneX = 670;

    void on_create() override;
    void on_begin_step() override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_king_en_archattack : public EnemyForm {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_king_en_arch_dealth : public EnemyDeath {
  public:
    void on_create() override;

  protected:
    const DeathRule& death() const override;
    void counted() override;
};

// Twice the size and golden, in every form.
void king_look(eng::Instance& king);

}  // namespace kv
