// What a back end gives the engine: input once a frame, presenting a frame, pacing, text metrics, audio.
#pragma once

#include <array>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/room.hpp"
#include "engine/core/text_metrics.hpp"
#include "engine/core/types.hpp"

namespace eng {

// Raw input of one frame, in picture pixels (the window back end undoes its scaling).
struct RawInput {
    double mouse_x = 0, mouse_y = 0;
    bool left_down = false, left_pressed = false, left_released = false;
    std::vector<Key> keys_pressed, keys_released;
    std::vector<Key> keys_down;
    int wheel = 0;
    struct Touch {
        double x = 0, y = 0;
        bool down = false, pressed = false;
    };
    std::array<Touch, 2> touches{};
};

// What is needed to place a frame's draw list on the screen.
struct FrameHeader {
    long long number = 0;
    int room_width = 640, room_height = 480;
    Colour clear_colour = c_black;
    bool views_enabled = false;
    std::array<View, kViewCount> views{};
    int gui_width = 640, gui_height = 480;
    // The picture the window scales: the room, or with views the area their visible ports cover.
    int picture_width() const;
    int picture_height() const;
    bool operator==(const FrameHeader&) const = default;
};

// One finished frame: its header and its draw list.
struct Frame : FrameHeader {
    DrawList list;
};

class Audio {
  public:
    virtual ~Audio() = default;
    virtual int play(int sound, bool loop, double gain) = 0;  // a new voice each call; -1 when silent
    virtual void stop(int sound) = 0;                         // every voice of that sound
    virtual void pause(int sound) = 0;
    virtual void resume(int sound) = 0;
    virtual void stop_all() = 0;
    virtual bool playing(int sound) = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual void poll_input(RawInput& in) = 0;  // start of every frame
    virtual void present(const Frame& f) = 0;   // end of the draw phase
    virtual void pace() = 0;                    // waits out the rest of the frame (headless: nothing)
    virtual bool quit_requested() = 0;          // window closed
    virtual TextMetrics& metrics() = 0;
    virtual Audio& audio() = 0;
    // Keeps a copy of the last presented frame and returns a handle the renderer can draw.
    virtual int capture_last_frame() = 0;
    virtual void free_capture(int /*handle*/) {}
    // The game's sprites, sounds and fonts; called by Game before anything is drawn or measured.
    virtual void set_assets(const Assets* /*assets*/) {}
};

}  // namespace eng
