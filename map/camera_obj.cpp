/*
 * Turns mouse, wheel and keypad input into changes of view 0's rectangle. The step size is fixed
 * from the view at creation, so each zoom step is equally large however far the view has been
 * zoomed since.
 */
#include "map/camera_obj.hpp"

#include <cmath>

#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

// Half of each size change goes to the edge, which keeps the centre still: with a step of 60, a
// view at x 0 and 1000 wide becomes 940 wide at x 30.
eng::Rect zoom_view(eng::Rect v, ZoomStep s, bool in) {
    const double k = in ? 1 : -1;
    v.w -= k * s.w;
    v.h -= k * s.h;
    v.x += k * s.w / 2;
    v.y += k * s.h / 2;
    return v;
}

bool may_zoom_in(const eng::Rect& v) {
    return v.w > kNarrowestZoomedWidth;
}

bool wheel_may_zoom_out(const eng::Rect& v, double room_w) {
    return v.w < room_w - 2;
}

bool keypad_may_zoom_out(const eng::Rect& v, double room_w) {
    return v.w < room_w / 2 - 2;
}

// With edge 100, size 600 and far 1000, 300 is left: d of 299 moves the edge to 399, d of 300
// leaves it at 100. A negative d is held back only by the test against 0.
double drag_edge(double edge, double size, double d, double far) {
    if (edge + d > 0 && d < std::fabs(far - (edge + size))) return edge + d;
    return edge;
}

void camera_obj::on_create() {
    eng::Os* os = game().services().os;
    if (!os || os->kind() != eng::OsKind::Desktop) {
        destroy();
        return;
    }
    const eng::Rect& v = game().view(0).view;
    window_max_w = 3 * v.w;
    window_max_h = 3 * v.h;
    zoom_speed = kZoomSpeed;
}

void camera_obj::on_step() {
    eng::Game& g = game();
    const eng::Input& in = g.input();
    eng::Rect& v = g.view(0).view;
    if (in.raw.left_pressed) {
        mouse_xstart = in.mouse_x;
        mouse_ystart = in.mouse_y;
    }
    if (in.raw.left_down) {
        // The offset runs from the point of the press, so pulling the mouse left gives a positive
        // d and moves the view right.
        v.x = drag_edge(v.x, v.w, mouse_xstart - in.mouse_x, 2.0 * g.room_width() - 2);
        v.y = drag_edge(v.y, v.h, mouse_ystart - in.mouse_y, 2.0 * g.room_height() - 2);
    }
    if (in.raw.wheel > 0 && may_zoom_in(v)) v = zoom_view(v, step(), true);
    if (in.raw.wheel < 0 && wheel_may_zoom_out(v, g.room_width())) v = zoom_view(v, step(), false);
}

void camera_obj::on_key_press(eng::Key k) {
    eng::Game& g = game();
    eng::Rect& v = g.view(0).view;
    if (k == eng::Key::KP_Add && may_zoom_in(v)) v = zoom_view(v, step(), true);
    if (k == eng::Key::KP_Subtract && keypad_may_zoom_out(v, g.room_width())) v = zoom_view(v, step(), false);
    if (k == eng::Key::Escape) {
        audio_stop_sound(snd_game);
        if (gs().question_exist == 0) g.room_goto(g.room_id("rm_0"));
    }
}

}  // namespace kv
