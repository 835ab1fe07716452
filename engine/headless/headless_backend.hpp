// The back end without a window: never sleeps, takes its input from a script, and keeps what was drawn.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/backend.hpp"
#include "engine/headless/headless_audio.hpp"
#include "engine/ttf/ttf_text_metrics.hpp"

namespace eng {

class HeadlessBackend : public Backend {
  public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    // ---- scripted input. Frames are the game's frame numbers (Game::frame(); the first frame is 1);
    // positions are in picture pixels, as the window would report them.
    void press(long long frame, double x, double y);    // left button goes down
    void release(long long frame, double x, double y);  // left button goes up
    void tap(long long frame, double x, double y);      // press in frame, release in frame + 1
    void move(long long frame, double x, double y);     // pointer only
    void key(long long frame, Key k);                   // down in frame, up in frame + 1
    void key_down(long long frame, Key k);
    void key_up(long long frame, Key k);
    void wheel(long long frame, int steps);
    void touch(long long frame, int finger, double x, double y, bool down);
    // Anything else: a change made to the frame's input after the scripted events above.
    void script(long long frame, std::function<void(RawInput&)> fn);
    long long next_frame() const { return polled_ + 1; }  // the frame the next poll is for

    // ---- recorded frames
    const Frame& last() const { return last_; }
    long long presented() const { return presented_; }
    void keep_frame(long long n) { keep_.insert(n); }  // keeps a copy of that frame
    void keep_all(bool on) { keep_all_ = on; }
    const Frame* frame(long long n) const;  // a kept frame, or the last one when it has that number
    // Called with every presented frame (the headless runner prints draw lists with it).
    std::function<void(const Frame&)> on_present;

    // ---- captures: each keeps the draw list of the frame it was taken from
    const Frame* captured(int handle) const;
    int capture_count() const { return int(captures_.size()); }

    HeadlessAudio& fake_audio() { return audio_; }
    TtfTextMetrics& ttf_metrics() { return metrics_; }
    void request_quit() { quit_ = true; }

    // Backend
    void poll_input(RawInput& in) override;
    void present(const Frame& f) override;
    void pace() override {}
    bool quit_requested() override { return quit_; }
    TextMetrics& metrics() override { return metrics_; }
    Audio& audio() override { return audio_; }
    int capture_last_frame() override;
    void free_capture(int handle) override;
    void set_assets(const Assets* assets) override { metrics_.set_assets(assets); }

  private:
    struct Event {
        enum Kind { Press, Release, Move, KeyDown, KeyUp, Wheel, Touch, Custom } kind = Press;
        double x = 0, y = 0;
        Key key = Key::None;
        int n = 0;
        bool down = false;
        std::function<void(RawInput&)> fn;
    };
    static Event at(Event::Kind k, double x = 0, double y = 0) {
        Event e;
        e.kind = k, e.x = x, e.y = y;
        return e;
    }
    void add(long long frame, Event e) { script_[frame].push_back(std::move(e)); }

    std::map<long long, std::vector<Event>> script_;
    long long polled_ = 0;
    // state carried between frames
    double mx_ = 0, my_ = 0;
    bool left_ = false;
    std::vector<Key> down_;
    std::array<RawInput::Touch, 2> touches_{};

    Frame last_;
    long long presented_ = 0;
    std::set<long long> keep_;
    bool keep_all_ = false;
    std::map<long long, Frame> kept_;
    std::map<int, Frame> captures_;
    int next_capture_ = 1;
    bool quit_ = false;
    HeadlessAudio audio_;
    TtfTextMetrics metrics_;
};

}  // namespace eng
