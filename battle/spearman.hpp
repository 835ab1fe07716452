// The player's spearmen: standing on a slot, fighting, and dying.
#pragma once

#include <array>

#include "battle/arrow_target.hpp"

namespace kv {

// Stands on his slot until a walking enemy touches him; a hero's arrow that touches him kills him.
class obj_spearman_walking : public ArrowTarget {
  public:
    void on_create() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
    // Every standing spearman the walker touches fights from now on. The walkers look (at the end of
    // their step, after every move of the frame) rather than each spearman watching every walker: they
    // stand only on the fortress's slots, so a walker out on the field is passed over with one test.
    static void roused_by(const eng::Instance& walker);
};

// Holds walking enemies and strikes at every end of his animation; finish := 1 from outside releases him.
class obj_spearman_attack : public eng::Instance {
  public:
    // His pace is drawn from these at random.
    static constexpr std::array<double, 4> kPaces{0.1, 0.2, 0.3, 0.4};

    int finish = 0;

    void on_create() override;
    void on_step() override;
    void on_animation_end() override;

  private:
    void strike();
};

class obj_spearman_dealth : public eng::Instance {
  public:
    static constexpr int kRemoveFrames = 49;
    static constexpr int kHeldFrame = 3;

    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;
};

}  // namespace kv
