// The King Archer, the boss archer twice the size: walking, shooting, and dying into five rising Skeletons.
// While kingarcher is 1 he keeps to the middle of the field shooting; at 0 he walks off to the right.
#pragma once

#include "battle/enemy.hpp"

namespace kv {

// What his two living forms share: his look, his bar, fire and his death.
class KingArcherForm : public EnemyForm {
  public:
    void on_draw() override;
    const Weakness& weakness() const override;

  protected:
    // Twice the size and golden, in every form.
    void king_look();
    void die() override;
    bool king_hit(int arrows_worth);
};

class obj_king_en_arch_walking : public KingArcherForm {
  public:
    static constexpr int kFullHp = 180 * 100;
    // Re-made right of this, the King has left the field and counts.
    static constexpr double kGoneX = 670;
    // While he stays, he heads for this point after every shot.
    static constexpr double kHoldX = 500, kHoldY = 250;
    static constexpr int kShotMin = 30, kShotMax = 60;

    void on_create() override;
    void on_timer(int k) override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_king_en_archattack : public KingArcherForm {
  public:
    static constexpr int kHeldFrame = 3;
    static constexpr int kWalkAgainFrames = 5;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_king_en_arch_dealth : public EnemyDeath {
  public:
    void on_create() override;

  protected:
    const DeathRule& death() const override;
    void counted() override;
};

}  // namespace kv
