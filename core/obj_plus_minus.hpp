// The amount picker between CANCEL and YES: held on its right half it counts up, on its left half down.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_plus_minus : public eng::Instance {
  public:
    int number = 0;      // the amount picked: soldiers and spearmen in ones, gold in thousands
    long long gold = 0;  // hiring: the gold left after paying for the spearmen picked
    int change = 1;      // 1 while ready for the next step, 0 while a step waits on the step timer
    double opacity = 0;  // of the refusal message

    static constexpr int kStepTimer = 0, kFadeTimer = 1;
    static constexpr int kStepFrames = 4, kFadeFrames = 5;
    static constexpr int kMaxSoldiers = 300;
    static constexpr int kGoldStep = 1000;
    static constexpr int kMaxWithdraw = 100000;

    void on_create() override;
    void on_held() override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    void step();
    bool step_up();  // true when the amount moved
    bool step_down();
    void refuse();
};

}  // namespace kv
