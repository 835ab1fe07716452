// FrameDrawer: draws each frame into a draw list (backgrounds, particles and instances by depth in every
// visible view, then the screen layer), hands it to the back end, keeps the last one, and turns it into a
// sprite on request.
#pragma once

#include <array>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/backend.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/instance_store.hpp"
#include "engine/core/particles.hpp"
#include "engine/core/room.hpp"

namespace eng {

class Platform;

class FrameDrawer {
  public:
    // The sticky state the draw functions read and set.
    struct State {
        Colour colour = c_white;
        double alpha = 1;
        int font = -1;
        HAlign halign = HAlign::Left;
        VAlign valign = VAlign::Top;
        bool gui = false;
        int view = -1;
    };

    FrameDrawer(Backend& backend, Assets& assets) : backend_(backend), assets_(assets) {}

    // Draws one frame of the room as look shows it (the screen layer size is ours); presents it when asked.
    void draw(const FrameHeader& look, const std::array<Background, kLayerCount>& backgrounds,
              const InstanceStore& store, const Particles& particles, Platform* platform, bool present);

    State& state() { return state_; }
    DrawList& list() { return list_; }           // the frame being drawn
    const Frame& last() const { return last_; }  // the last one finished

    void set_gui_size(int w, int h);
    int gui_width() const { return gui_w_; }
    int gui_height() const { return gui_h_; }

    // The last frame drawn as a one-frame sprite (origin top-left), or -1; freed sprite ids are reused.
    int capture_last_frame();
    void free_captured(int sprite);

  private:
    void draw_scene(const FrameHeader& head, const std::array<Background, kLayerCount>& backgrounds,
                    const Particles& particles, int view);
    void draw_backgrounds(const FrameHeader& head, const std::array<Background, kLayerCount>& backgrounds,
                          bool foreground, int view);

    Backend& backend_;
    Assets& assets_;
    State state_;
    DrawList list_;
    Frame last_;
    int gui_w_ = 640, gui_h_ = 480;
    std::vector<Instance*> order_;  // scratch: draw order
    std::vector<int> free_capture_sprites_;
};

}  // namespace eng
