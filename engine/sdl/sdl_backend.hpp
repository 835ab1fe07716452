// SdlBackend: the window build. Renders each frame's draw list into a picture, letterboxes it into a
// resizable window, reads mouse, keys and touch, plays sound and paces the game at 30 frames a second.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/backend.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_painter.hpp"
#include "engine/ttf/ttf_text_metrics.hpp"

namespace eng {

class SdlDialogs;

struct SdlOptions {
    std::string title = "Korvandel";
    std::string assets_dir = KV_ASSETS_DIR;
    std::string built_assets_dir = KV_BUILT_ASSETS_DIR;  // searched first: what the art build made
    int window_width = 0, window_height = 0;             // 0: a size that suits the display
    bool pacing = true;                                  // false: frames run as fast as they can
    double fps = 30;
};

class SdlBackend : public Backend {
  public:
    // Null with the reason in error when there is no video or no renderer.
    static std::unique_ptr<SdlBackend> create(const SdlOptions& options, std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Backend
    void poll_input(RawInput& in) override;
    void present(const Frame& f) override;
    void pace() override;
    bool quit_requested() override { return quit_; }
    TextMetrics& metrics() override { return *metrics_; }
    Audio& audio() override { return *audio_; }
    int capture_last_frame() override;
    void free_capture(int handle) override;
    void set_assets(const Assets* assets) override;

    // The window's message boxes and prompts, drawn over the last picture.
    SdlDialogs& dialogs() { return *dialogs_; }
    SdlAudio& sdl_audio() { return *audio_; }
    TtfTextMetrics& ttf_metrics() { return *metrics_; }
    SdlPainter& painter() { return *painter_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Scripted input for screenshot runs, by the game's frame number (the first frame is 1), in picture
    // pixels. It is mixed into what the window reports.
    void press(long long frame, double x, double y);
    void release(long long frame, double x, double y);
    void tap(long long frame, double x, double y);
    void key(long long frame, Key k);  // down in frame, up in frame + 1
    void move(long long frame, double x, double y);
    void wheel(long long frame, int steps);
    void touch(long long frame, int finger, double x, double y, bool down);
    long long polled() const { return polled_; }

    // The last presented picture.
    int picture_width() const { return pic_w_; }
    int picture_height() const { return pic_h_; }
    bool save_png(const std::string& path, std::string* error);
    // Its pixels as 0xRRGGBB, row by row; the composed one includes an open dialog.
    std::vector<Colour> read_picture(bool composed = false);

    // Where the picture sits in the window's drawable area, and a window point in picture pixels.
    SDL_Rect letterbox() const;
    void window_to_picture(double wx, double wy, double* px, double* py) const;

    // For the dialogs: shows the last picture with commands of a gui_w x gui_h layer over it.
    void show_overlay(const std::vector<DrawCmd>& cmds, int gui_w, int gui_h);
    // After a dialog: the keys it saw go up unseen by the game; the button state is read afresh.
    void dialog_closed(const std::vector<Key>& keys_seen);
    void note_quit() { quit_ = true; }
    static Key map_key(SDL_Keycode k);

  private:
    SdlBackend() = default;
    bool init(const SdlOptions& options, std::string* error);
    void ensure_canvas(int w, int h);
    void show(SDL_Texture* tex);
    SDL_Texture* make_target(int w, int h);
    void handle(const SDL_Event& e, RawInput& in);
    void set_pointer(double wx, double wy);
    void key_event(Key k, bool down, RawInput& in);

    struct Scripted {
        enum Kind { Press, Release, Move, KeyDown, KeyUp, Wheel, Touch } kind;
        double x = 0, y = 0;
        Key key = Key::None;
        int n = 0;  // wheel steps, or the finger
        bool down = false;
    };

    SdlOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool video_ = false;
    SDL_Texture* canvas_ = nullptr;   // the last presented picture
    SDL_Texture* scratch_ = nullptr;  // the picture with a dialog over it
    int pic_w_ = 640, pic_h_ = 480;
    bool overlay_shown_ = false;
    std::unique_ptr<TtfTextMetrics> metrics_;
    std::unique_ptr<SdlPainter> painter_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlDialogs> dialogs_;
    std::map<int, SDL_Texture*> captures_;
    int next_capture_ = 1;

    // input carried between frames
    long long polled_ = 0;
    std::map<long long, std::vector<Scripted>> script_;
    double mx_ = 0, my_ = 0;
    bool left_ = false;
    std::vector<Key> down_;
    std::vector<Key> swallow_up_;
    struct Finger {
        SDL_FingerID id = 0;
        RawInput::Touch t;
    };
    std::array<Finger, 2> fingers_{};
    bool quit_ = false;

    // pacing
    Uint64 next_tick_ = 0;
};

}  // namespace eng
