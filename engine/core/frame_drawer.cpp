/*
 * Builds one frame's command list by running the draw handlers in a fixed order, then presents it
 * if asked and keeps it as the last frame. The draw functions called here and in the handlers read
 * state_, so its view and gui fields must be set before each part is drawn. Captures turn the last
 * frame into a sprite asset, and freed captures give their sprite ids back for reuse.
 */
#include "engine/core/frame_drawer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/services.hpp"

namespace eng {

// The two sizes change together or not at all: a zero or negative value in either keeps the old
// pair.
void FrameDrawer::set_gui_size(int w, int h) {
    if (w > 0 && h > 0) gui_w_ = w, gui_h_ = h;
}

void FrameDrawer::draw_backgrounds(const FrameHeader& head,
                                   const std::array<Background, kLayerCount>& backgrounds, bool foreground,
                                   int view) {
    // Without a view the area to cover is the whole room, from 0, 0.
    double vx = 0, vy = 0, vw = head.room_width, vh = head.room_height;
    if (view >= 0) {
        const View& v = head.views[size_t(view)];
        vx = v.view.x, vy = v.view.y, vw = v.view.w, vh = v.view.h;
    }
    for (const Background& b : backgrounds) {
        if (!b.visible || b.foreground != foreground || b.image < 0) continue;
        const SpriteInfo* s = assets_.sprite_info(b.image);
        if (!s) continue;
        // The size test keeps the divisions below from dividing by zero and the loops from never
        // advancing. Tiling wins when stretch is set as well.
        if ((b.tile_h || b.tile_v) && s->width > 0 && s->height > 0) {
            double x0 = b.x, y0 = b.y;
            // Moves the start by whole tiles to the last one at or before the view's left edge.
            // With b.x 10, vx 100 and width 64, the ceiling of -1.4 is -1, so x0 is 74 and the
            // next tile starts at 138.
            if (b.tile_h) x0 = b.x - std::ceil((b.x - vx) / s->width) * s->width;
            if (b.tile_v) y0 = b.y - std::ceil((b.y - vy) / s->height) * s->height;
            for (double ty = y0; ty < vy + vh; ty += s->height) {
                for (double tx = x0; tx < vx + vw; tx += s->width) {
                    draw_sprite(b.image, 0, tx + s->origin_x, ty + s->origin_y);
                    // An axis that is not tiled gets a single pass, at the background's own
                    // position.
                    if (!b.tile_h) break;
                }
                if (!b.tile_v) break;
            }
        } else if (b.stretch) {
            // Stretching covers the room's size, not the view's.
            draw_sprite_stretched(b.image, 0, b.x, b.y, head.room_width, head.room_height);
        } else {
            draw_sprite(b.image, 0, b.x + s->origin_x, b.y + s->origin_y);
        }
    }
}

void FrameDrawer::draw_scene(const FrameHeader& head, const std::array<Background, kLayerCount>& backgrounds,
                             const Particles& particles, int view) {
    // Must come before any drawing, because each command copies the view and layer as it is
    // recorded.
    state_.view = view;
    state_.gui = false;
    draw_backgrounds(head, backgrounds, false, view);
    particles.draw(false, view, list_);
    for (Instance* p : order_)
        if (p->active() && p->visible) p->on_draw();
    particles.draw(true, view, list_);
    draw_backgrounds(head, backgrounds, true, view);
}

void FrameDrawer::draw(const FrameHeader& look, const std::array<Background, kLayerCount>& backgrounds,
                       const InstanceStore& store, const Particles& particles, Platform* platform,
                       bool present) {
    list_.clear();

    // Deepest first; ties in creation order (the store is in creation order, the sort keeps it).
    order_.clear();
    // The order is fixed before any handler runs, so instances made or depths changed while
    // drawing count from the next frame. The later loops test active and visible again because a
    // handler may destroy or hide an instance further down.
    for (size_t i = 0; i < store.size(); ++i) {
        Instance* p = store.at(i);
        if (p->active() && p->visible) order_.push_back(p);
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });

    // With views on, on_draw runs once per visible view, so two visible views call it twice a
    // frame. If none is visible, only the screen layer is drawn.
    if (look.views_enabled) {
        for (int v = 0; v < kViewCount; ++v)
            if (look.views[size_t(v)].visible) draw_scene(look, backgrounds, particles, v);
    } else {
        draw_scene(look, backgrounds, particles, -1);
    }
    state_.view = -1;
    state_.gui = true;
    for (Instance* p : order_)
        if (p->active() && p->visible) p->on_draw_gui();
    // Runs while gui is still set, so what it draws lands on the screen layer, after the
    // instances' own.
    if (platform) platform->draw();
    state_.gui = false;

    // The header as the room looks now that every handler has drawn.
    Frame f;
    static_cast<FrameHeader&>(f) = look;
    f.gui_width = gui_w_;
    f.gui_height = gui_h_;
    // Swapping keeps both lists' storage, so a steady scene allocates nothing per frame.
    std::swap(f.list.cmds, list_.cmds);
    if (present) backend_.present(f);
    // The finished commands move to last_, and list_ then takes the older frame's vector, whose
    // contents stay until the next draw clears them.
    std::swap(last_.list.cmds, f.list.cmds);
    f.list.cmds.swap(list_.cmds);
    static_cast<FrameHeader&>(last_) = static_cast<const FrameHeader&>(f);
}

int FrameDrawer::capture_last_frame() {
    int slot = backend_.capture_last_frame();
    if (slot < 0) return -1;
    SpriteInfo s;
    s.name = "captured_" + std::to_string(slot);
    s.frames = 1;
    // The size comes from last_, so the capture matches the frame just finished.
    s.width = last_.picture_width();
    s.height = last_.picture_height();
    s.box = Rect{0, 0, double(s.width), double(s.height)};
    s.captured = true;
    s.capture_slot = slot;
    if (!free_capture_sprites_.empty()) {
        int id = free_capture_sprites_.back();
        free_capture_sprites_.pop_back();
        *assets_.sprite_info_mut(id) = std::move(s);
        return id;
    }
    return assets_.add_sprite(std::move(s));
}

void FrameDrawer::free_captured(int sprite) {
    SpriteInfo* s = assets_.sprite_info_mut(sprite);
    if (!s || !s->captured || s->capture_slot < 0) return;
    backend_.free_capture(s->capture_slot);
    // Marks the sprite as freed, so a second call returns early and its id cannot enter the free
    // list twice.
    s->capture_slot = -1;
    free_capture_sprites_.push_back(sprite);
}

}  // namespace eng
