// The village screen's back button and controller: it sets the screen up, lays the houses out on their
// six plots and leads back to the main page.
#pragma once

#include <array>
#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_back : public eng::Instance {
  public:
    static constexpr int kFrameIdle = 2, kFramePressed = 3;
    static constexpr int kLayoutTimer = 0;
    static constexpr double kOfferX = 320, kOfferY = -3;
    static constexpr double kPanelX = 330, kPanelY = 430;

    void on_create() override;
    void on_timer(int k) override;
    void on_press() override;
    void on_release() override;
    void on_key_press(eng::Key k) override;

  private:
    void lay_out_houses();
    void leave();
};

// The background of the village screen by village ("" the main village).
int village_background(const std::string& village);

// The six house plots in their order.
struct Plot {
    double x, y;
};
inline constexpr std::array<Plot, 6> kPlots = {Plot{458, 64},  Plot{346, 64},  Plot{522, 136},
                                               Plot{282, 136}, Plot{458, 208}, Plot{346, 208}};

// The houses for a house count: the upgrade step of plots 1 to 6 (-1 for an empty plot) and the plot the
// upgrade marker stands on (0 for none).
struct HouseLayout {
    std::array<int, 6> step{-1, -1, -1, -1, -1, -1};
    int marker = 0;
};
HouseLayout house_layout(int houses);

}  // namespace kv
