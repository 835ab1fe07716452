// The village's gold mine and its two companions: the figure of the gold it holds and the gauge that
// fills in ten steps. The mine fills while the screen is open; a tap collects it through the server.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_goldmine : public eng::Instance {
  public:
    long long income = 0;  // the last fill step's gold
    double opacity = 0;    // of the coin rising from the barrack

    static constexpr int kStepFrames = 300;
    static constexpr int kFadeFrames = 5;
    static constexpr double kFade = 0.05;
    static constexpr double kFillSpeed = 0.01;
    static constexpr int kFullFrame = 2;
    static constexpr long long kLeastGold = -1000;
    static constexpr double kFigureDy = -70, kGaugeDx = 60;
    static constexpr double kCoinRise = 60;
    static constexpr int kFillTimer = 1, kCoinTimer = 2;

    void on_create() override;
    void on_timer(int k) override;
    void on_press() override;
    void on_draw() override;

  private:
    void show_coin();
};

class obj_one_gold : public eng::Instance {
  public:
    static constexpr int kCheckFrames = 60;
    static constexpr double kSpinSpeed = 0.5;
    static constexpr const char* kFullText = "5400(FULL)";

    void on_create() override;
    void on_timer(int k) override;
    void on_draw() override;
};

class obj_filling_gold : public eng::Instance {
  public:
    static constexpr int kGoldAFrame = 540;

    void on_create() override;
    void on_step() override;
};

// The gauge's frame for the gold in the mine: 0 (empty, or a collect pending) to 10 (full).
int gauge_frame(int goldtime);

}  // namespace kv
