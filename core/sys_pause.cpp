/*
 * Holds the screen still during a pause and puts it back afterwards. Creation measures the
 * picture, saves and stills the background layers, swaps the views for a single one and captures
 * the last frame; drawing then shows that capture with a label box on top. Destruction undoes all
 * of this and reactivates the ids in active_list, which creation does not fill, so they must be
 * there before the pause ends.
 */
#include "core/sys_pause.hpp"

#include <algorithm>
#include <cmath>

#include "core/dialog_content.hpp"
#include "core/obj_cancel.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
// Drawn before everything made during the pause.
constexpr int kOverlayDepth = 1000000;
}  // namespace

void sys_pause::on_create() {
    eng::Game& g = game();
    depth = kOverlayDepth;
    text = txt(Txt::pause_label);
    text_font = -1;
    text_color = eng::c_red;
    text_alpha = 1;
    rec_padding = 32;
    rec_color = eng::c_black;
    rec_alpha = 0.7;

    w = g.room_width();
    h = g.room_height();
    // With views the picture reaches to the farthest right and bottom port edges: ports at x 0 and
    // 640, widths 640 and 160, give w = 800. This has to be measured before the views are hidden
    // below.
    if (g.views_enabled()) {
        double right = 0, bottom = 0;
        for (int i = 0; i < eng::kViewCount; ++i) {
            const eng::View& v = g.view(i);
            if (!v.visible) continue;
            right = std::max(right, v.port.x + v.port.w);
            bottom = std::max(bottom, v.port.y + v.port.h);
        }
        // With no view showing, the room's own size is the best guess at the picture.
        if (right > 0 && bottom > 0) w = right, h = bottom;
    }

    for (int i = 0; i < eng::kLayerCount; ++i) {
        eng::Background& b = g.background(i);
        // Saved before the changes, as on_destroy copies these values back.
        layers_[size_t(i)] = Layer{b.visible, b.hspeed, b.vspeed};
        if (b.foreground) b.visible = false;
        b.hspeed = b.vspeed = 0;
    }

    if (g.views_enabled()) {
        views_saved_ = true;
        for (int i = 0; i < eng::kViewCount; ++i) {
            view_visible_[size_t(i)] = g.view(i).visible;
            g.view(i).visible = false;
        }
        // View 0 is made to map the w by h area one to one, so on_draw can work in picture pixels
        // from 0, 0.
        eng::View& v0 = g.view(0);
        v0.visible = true;
        view0_view_ = v0.view;
        view0_port_ = v0.port;
        v0.view = eng::Rect{0, 0, w, h};
        v0.port = eng::Rect{0, 0, w, h};
    }

    picture = g.capture_last_frame();
}

void sys_pause::on_global_release() {
    const eng::Input& in = game().input();
    if (in.mouse_x < kReleaseMaxX && in.mouse_y > kReleaseMinY && !game().exists<obj_cancel>()) destroy();
}

void sys_pause::on_room_end() {
    destroy();
}

void sys_pause::on_draw() {
    if (picture >= 0) eng::draw_sprite_stretched(picture, 0, 0, 0, w, h);
    eng::draw_set_font(text_font);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    // Measured after the font is set, since the size depends on it. A text of 81 by 20 in a 640 by
    // 480 picture starts at x 280; floor on the left and ceil on the right put the box from 248 to
    // 393, so the odd pixel stays inside the padding.
    double tw = eng::string_width(text), th = eng::string_height(text);
    double cx = std::floor(w / 2), cy = std::floor(h / 2);
    eng::draw_set_colour(rec_color);
    eng::draw_set_alpha(rec_alpha);
    eng::draw_rectangle(cx - std::floor(tw / 2) - rec_padding, cy - std::floor(th / 2) - rec_padding,
                        cx + std::ceil(tw / 2) + rec_padding, cy + std::ceil(th / 2) + rec_padding, false);
    eng::draw_set_colour(text_color);
    eng::draw_set_alpha(text_alpha);
    eng::draw_text(cx - std::floor(tw / 2), cy - std::floor(th / 2), text);
    // Colour and alpha are shared drawing state, so they are reset for whatever draws next.
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
}

void sys_pause::on_destroy() {
    eng::Game& g = game();
    if (picture >= 0) g.free_captured(picture);
    picture = -1;
    // Without this flag, a pause begun with views off would write empty rectangles over the views.
    if (views_saved_) {
        for (int i = 0; i < eng::kViewCount; ++i) g.view(i).visible = view_visible_[size_t(i)];
        g.view(0).view = view0_view_;
        g.view(0).port = view0_port_;
    }
    for (int i = 0; i < eng::kLayerCount; ++i) {
        eng::Background& b = g.background(i);
        const Layer& l = layers_[size_t(i)];
        b.visible = l.visible;
        b.hspeed = l.hspeed;
        b.vspeed = l.vspeed;
    }
    // Everything made during the pause ends with it; the overlay itself is already gone from the list.
    for (eng::Instance* i : g.instances()) i->destroy();
    // Must follow the loop above: instances activated earlier would be in the list and be
    // destroyed with the rest.
    g.activate(active_list);
    active_list.clear();
}

}  // namespace kv
