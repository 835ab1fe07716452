// The pause overlay: shows the frozen picture under a dark box with "Pause"; ending it destroys what was
// made during the pause and brings the frozen instances back in their order.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/instance.hpp"
#include "engine/core/room.hpp"

namespace kv {

class sys_pause : public eng::Instance {
  public:
    std::vector<int> active_list;  // ids frozen by the pause, in the engine's order
    int picture = -1;              // the frozen frame as a sprite, -1 when none could be taken
    double w = 640, h = 480;       // the area the picture covers
    std::string text;
    int text_font = -1;
    eng::Colour text_color = eng::c_red;
    double text_alpha = 1;
    double rec_padding = 32;
    eng::Colour rec_color = eng::c_black;
    double rec_alpha = 0.7;

    // A release here ends the pause when no CANCEL offers a way out (the battle's pause button stands here).
    static constexpr double kReleaseMaxX = 100, kReleaseMinY = 400;

    void on_create() override;
    void on_global_release() override;
    void on_room_end() override;
    void on_draw() override;
    void on_destroy() override;

  private:
    struct Layer {
        bool visible = false;
        double hspeed = 0, vspeed = 0;
    };
    std::array<Layer, eng::kLayerCount> layers_{};
    bool views_saved_ = false;
    std::array<bool, eng::kViewCount> view_visible_{};
    eng::Rect view0_view_, view0_port_;
};

}  // namespace kv
