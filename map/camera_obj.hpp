// The desktop camera of the world map: drag with the left button to pan, the wheel and the keypad's
// plus and minus to zoom about the view's centre, Escape to leave. Gone at once on a phone.
#pragma once

#include "engine/core/instance.hpp"
#include "engine/core/types.hpp"

namespace kv {

// One zoom step is a fiftieth of three times the view's size at the camera's creation.
inline constexpr double kZoomSpeed = 50;
inline constexpr double kNarrowestZoomedWidth = 500;

struct ZoomStep {
    double w = 0, h = 0;
};

// One step in or out about the view's centre; no bound.
eng::Rect zoom_view(eng::Rect v, ZoomStep s, bool in);
// The bounds, tested on the width before the step: in while wider than 500; the wheel out while
// narrower than W - 2, the keypad out while narrower than W / 2 - 2.
bool may_zoom_in(const eng::Rect& v);
bool wheel_may_zoom_out(const eng::Rect& v, double room_w);
bool keypad_may_zoom_out(const eng::Rect& v, double room_w);

// One axis of the drag: the edge moves by d while it stays above 0 and d is smaller than what is left
// up to far (twice the room less 2); otherwise it stays this frame.
double drag_edge(double edge, double size, double d, double far);

class camera_obj : public eng::Instance {
  public:
    double window_max_w = 0, window_max_h = 0;
    double zoom_speed = kZoomSpeed;
    double mouse_xstart = 0, mouse_ystart = 0;

    void on_create() override;
    void on_step() override;
    void on_key_press(eng::Key k) override;
    void on_draw() override {}

  private:
    ZoomStep step() const { return {window_max_w / zoom_speed, window_max_h / zoom_speed}; }
};

}  // namespace kv
