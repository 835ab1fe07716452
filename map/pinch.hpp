// The two-finger camera of the world map: pinch to zoom about the view's centre, hold the fingers away
// from where they started to pan. Pure steps over the caller's variables, so the controller runs them
// in its own scope.
#pragma once

#include "engine/core/backend.hpp"
#include "engine/core/types.hpp"

namespace kv {

// The camera's variables, held by the controller.
struct PinchCamera {
    int locked_on_plr_inst = -1;  // the instance followed while pinching, -1 none
    int view_used = 0;
    double zoom_in = 0.3, zoom_out = 1;
    double v_screenw = 640, v_screenh = 480;  // the size touch positions come in
    double constraintxmin = 0, constraintymin = 0, constraintxmax = 0, constraintymax = 0;
    double initial_w = 0, initial_h = 0;
    double v_scale = 1;
    double v_dist = 0;
    double joysensitivity = 10;
    double v_xjoy = 0, v_yjoy = 0;
    double v_xjoy0 = 0, v_yjoy0 = 0;
};

// Sets every variable up; the view's size now is the size at scale 1. The view may range over twice
// the room each way.
void pinch_init(PinchCamera& c, int follow, int view, const eng::Rect& now, double room_w, double room_h,
                double screen_w, double screen_h);

// The scale the fingers ask for: the distance at the second finger's press (times the scale then)
// over the distance now (below 1 counts as 1), held between zoom_in and zoom_out.
double pinch_scale(const PinchCamera& c, double distance);

// The view's left edge into 0..xmax - width and its top into 0..ymax - height.
eng::Rect clamp_view(eng::Rect v, double xmax, double ymax);

// One frame: zoom and pan while the second finger is down, then the bounds. followed is the followed
// instance's position, or null.
void pinch_step(PinchCamera& c, eng::Rect& view, const eng::RawInput::Touch& t0,
                const eng::RawInput::Touch& t1, const double* followed_xy = nullptr);

// The pan marker: where it stands on the screen layer, its turn (degrees, counterclockwise) and its
// opacity; shown only while both pan components are non-zero.
struct PanMarker {
    bool shown = false;
    double x = 0, y = 0, angle = 0, alpha = 0;
};
PanMarker pinch_marker(const PinchCamera& c, double gui_w, double gui_h);

}  // namespace kv
