// The Skeleton Archer's forms: walking, shooting, fighting at the wall, dying. For now an archer stands
// where the wave puts it; what arrows do to each form and its death are in place.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

class obj_en_arch_walking : public EnemyForm {
  public:
    static int full_hp();

    void on_create() override;
    void on_begin_step() override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

// Drawing the bow: one arrow kills it, whatever its hit points.
class obj_en_arch_attack : public EnemyForm {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

// Fighting at the wall or a spearman: nothing hurts it.
class obj_en_arch_atSoldier : public EnemyForm {
  public:
    void on_create() override;
};

class obj_en_arch_dealth : public EnemyDeath {
  protected:
    const DeathRule& death() const override;
};

}  // namespace kv
