// Audio that plays nothing and remembers every call, so tests can assert what the player would hear.
#pragma once

#include <string>
#include <vector>

#include "engine/core/backend.hpp"

namespace eng {

class HeadlessAudio : public Audio {
  public:
    struct Voice {
        int id = 0;
        int sound = -1;
        bool loop = false;
        double gain = 1;
        bool paused = false;
        bool stopped = false;
        long long started = 0;  // the frame it started in
    };
    enum class Op { Play, Stop, Pause, Resume, StopAll };
    struct Call {
        Op op;
        int sound = -1;  // -1 for StopAll
        bool loop = false;
        double gain = 1;
        long long frame = 0;
    };

    int play(int sound, bool loop, double gain) override;
    void stop(int sound) override;
    void pause(int sound) override;
    void resume(int sound) override;
    void stop_all() override;
    bool playing(int sound) override;

    // A voice that does not loop ends this many frames after it started (a stand-in for its length).
    int once_frames = 30;
    void set_frame(long long f) { frame_ = f; }

    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<Voice>& voices() const { return voices_; }
    std::vector<Voice> voices_of(int sound) const;  // every voice ever started of that sound
    int plays(int sound) const;                     // how many times it was started
    int sounding(int sound) const;                  // voices of it that play now (not paused)
    void clear() { calls_.clear(), voices_.clear(); }

  private:
    bool live(const Voice& v) const;
    std::vector<Call> calls_;
    std::vector<Voice> voices_;
    long long frame_ = 0;
    int next_voice_ = 1;
};

}  // namespace eng
