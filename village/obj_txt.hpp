// The text layer of the main page, the village screen and the tasks screen: the story or task text
// typed out, the status panel along the bottom, and the warrior's name (or the task list).
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_txt : public eng::Instance {
  public:
    static constexpr double kX = 320, kY = 430;
    static constexpr double kTypeSpeed = 0.6;  // characters a frame
    static constexpr int kCapFrames = 5;
    static constexpr int kSparkleFrames = 15;
    static constexpr double kPointerX = 570, kPointerY = 440;

    std::string text;  // chosen once at creation
    double at = 0;     // characters typed so far
    std::string out;   // the part of text drawn
    long long gold = 0;
    int maxPopulation = 0;
    long long upkeep = 0;
    int drawStar = 1;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    void draw_panel() const;
};

// The gold figure's next value on its way to money.
long long gold_figure_step(long long shown, long long money);

}  // namespace kv
