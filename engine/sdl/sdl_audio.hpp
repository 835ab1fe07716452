// SdlAudio: the window build's sound, every voice a mixer chunk on its own channel.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/backend.hpp"
#include "engine/sdl/asset_files.hpp"

struct Mix_Chunk;

namespace eng {

class SdlAudio : public Audio {
  public:
    // Opens the audio device; without one every call is silent and nothing fails.
    explicit SdlAudio(AssetFiles files);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // New assets: the chunks made for the old sound numbers go.
    void set_assets(const Assets* assets);
    bool silent() const { return !open_; }

    int play(int sound, bool loop, double gain) override;
    void stop(int sound) override;
    void pause(int sound) override;
    void resume(int sound) override;
    void stop_all() override;
    bool playing(int sound) override;

    int channel_count() const;
    int voices(int sound) const;  // voices of that sound still sounding (paused ones count)

    // A fallback tone as a mono 16-bit WAV file in memory: a short blip, or a soft loop for music.
    static std::vector<unsigned char> make_tone_wav(int seed, bool music, int rate = 22050);

  private:
    Mix_Chunk* chunk(int sound);
    int free_channel();

    AssetFiles files_;
    const Assets* assets_ = nullptr;
    bool open_ = false;
    bool owns_subsystem_ = false;
    std::map<int, Mix_Chunk*> chunks_;
    std::vector<int> channel_sound_;  // which sound each channel last started, -1 none
};

}  // namespace eng
