/*
 * Turns two touches into a zoomed and panned view rectangle. pinch_init must run first, as it sets
 * the size and bounds that pinch_step scales and clamps with. pinch_step notes distance and
 * midpoint at the second finger's press, measures later frames against them, and leaves the pan in
 * PinchCamera for pinch_marker to draw from.
 */
#include "map/pinch.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double kMarkerFullAt = 300, kMarkerMaxAlpha = 0.8;

}  // namespace

void pinch_init(PinchCamera& c, int follow, int view, const eng::Rect& now, double room_w, double room_h,
                double screen_w, double screen_h) {
    c = PinchCamera{};
    c.locked_on_plr_inst = follow;
    c.view_used = view;
    c.v_screenw = screen_w;
    c.v_screenh = screen_h;
    c.constraintxmax = 2 * room_w;
    c.constraintymax = 2 * room_h;
    c.initial_w = now.w;
    c.initial_h = now.h;
}

double pinch_scale(const PinchCamera& c, double distance) {
    return std::clamp(c.v_dist / std::max(distance, 1.0), c.zoom_in, c.zoom_out);
}

eng::Rect clamp_view(eng::Rect v, double xmax, double ymax) {
    // The top-left bound wins when the view is wider than the whole range.
    v.x = std::max(0.0, std::min(v.x, xmax - v.w));
    v.y = std::max(0.0, std::min(v.y, ymax - v.h));
    return v;
}

void pinch_step(PinchCamera& c, eng::Rect& view, const eng::RawInput::Touch& t0,
                const eng::RawInput::Touch& t1, const double* followed_xy) {
    c.v_xjoy = c.v_yjoy = 0;
    if (t1.down) {
        const double dist = eng::point_distance(t0.x, t0.y, t1.x, t1.y);
        const double mx = (t0.x + t1.x) / 2, my = (t0.y + t1.y) / 2;
        if (t1.pressed) {
            // The scale factor lets a new pinch carry on from the present zoom: at scale 0.5 with
            // fingers 200 apart v_dist is 100, and 100 / 200 gives 0.5 again.
            c.v_dist = dist * c.v_scale;
            c.v_xjoy0 = mx;
            c.v_yjoy0 = my;
        }
        c.v_scale = pinch_scale(c, dist);
        // Taken before the size changes, so the zoom keeps the centre.
        const double cx = view.x + view.w / 2, cy = view.y + view.h / 2;
        view.w = c.initial_w * c.v_scale;
        view.h = c.initial_h * c.v_scale;
        if (followed_xy) {
            view.x = followed_xy[0] - view.w / 2;
            view.y = followed_xy[1] - view.h / 2;
        } else {
            // The offset acts as a speed: a midpoint held 50 from its start moves the view 5 units
            // every frame.
            c.v_xjoy = (mx - c.v_xjoy0) / c.joysensitivity;
            c.v_yjoy = (my - c.v_yjoy0) / c.joysensitivity;
            view.x = cx + c.v_xjoy - view.w / 2;
            view.y = cy + c.v_yjoy - view.h / 2;
        }
    }
    // Runs without a pinch too, so a view moved by other code is also bounded.
    view = clamp_view(view, c.constraintxmax, c.constraintymax);
}

PanMarker pinch_marker(const PinchCamera& c, double gui_w, double gui_h) {
    PanMarker m;
    if (c.v_xjoy == 0 || c.v_yjoy == 0) return m;
    m.shown = true;
    m.x = c.v_xjoy0 * gui_w / c.v_screenw;
    m.y = c.v_yjoy0 * gui_h / c.v_screenh;
    m.angle = eng::point_direction(c.v_xjoy0, c.v_yjoy0, c.v_xjoy0 + c.v_xjoy, c.v_yjoy0 + c.v_yjoy);
    // Multiplying undoes the division in pinch_step: 150 touch units give opacity 0.5, and 240 or
    // more give 0.8.
    const double length = std::hypot(c.v_xjoy, c.v_yjoy) * c.joysensitivity;
    m.alpha = std::min(length / kMarkerFullAt, kMarkerMaxAlpha);
    return m;
}

}  // namespace kv
