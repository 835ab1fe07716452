/*
 * Plays numbered sounds through SDL_mixer. The play method gets a chunk, made on first use from
 * the sound's file or a generated tone and then cached in chunks_, picks an idle channel and notes
 * the sound in channel_sound_. Stopping, pausing and counting find a sound's voices through that
 * table. An entry outlives its voice, so code that needs live voices also asks Mix_Playing. If the
 * device did not open, open_ stays false and playback calls return early.
 */
#include "engine/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace eng {

namespace {

// Plenty to start with; more are added when every one is busy, so voices never get cut off.
constexpr int kStartChannels = 64;

// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order:
// 0x1234 becomes 0x34, 0x12.
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(v & 255);
    out.push_back(v >> 8);
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The negated test sends NaN to 0 along with zero and negative gains. A gain of 0.5 gives 64 of
// the mixer's 128, and 1.5 is cut to 128.
int to_volume(double gain) {
    if (!(gain > 0)) return 0;
    return std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

std::vector<unsigned char> SdlAudio::make_tone_wav(int seed, bool music, int rate) {
    const double kPi = 3.14159265358979323846;
    std::vector<std::int16_t> pcm;
    if (music) {
        // Four notes of a minor chord, two seconds, faded at both ends of each note so the loop is seamless.
        static const double kSteps[] = {0, 3, 7, 12};
        // The seed shifts the root by 0 to 4 semitones: seed 7 gives 2, so about 123.5 Hz instead
        // of 110.
        double root = 110.0 * std::pow(2.0, (seed % 5) / 12.0);
        int note_len = rate / 2;
        for (double step : kSteps) {
            double f = root * std::pow(2.0, step / 12.0);
            for (int i = 0; i < note_len; ++i) {
                double t = double(i) / rate;
                // Each end ramps over 0.05 s, about 1102 of a note's 11025 samples at 22050 Hz, so
                // neighbouring notes meet near silence without a click.
                double env = std::min(1.0, std::min(i, note_len - i) / (rate * 0.05));
                // The weights add up to 1, so no sample goes beyond 5000 and the 16-bit cast
                // cannot overflow.
                double s = 0.6 * std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * f * 2 * t);
                pcm.push_back(std::int16_t(s * env * 5000));
            }
        }
    } else {
        // A short plucked blip; each sound gets its own pitch so they can be told apart.
        double f = 330.0 * std::pow(2.0, (seed % 12) / 12.0);
        int len = rate * 12 / 100;
        for (int i = 0; i < len; ++i) {
            double t = double(i) / rate;
            // The decay is down to about 0.03 when the blip ends at 0.12 s, and the 3 ms ramp
            // avoids a click at its start.
            double env = std::exp(-t * 30.0) * std::min(1.0, i / (rate * 0.003));
            pcm.push_back(std::int16_t(std::sin(2 * kPi * f * t) * env * 9000));
        }
    }
    std::vector<unsigned char> out;
    std::uint32_t data_bytes = std::uint32_t(pcm.size() * 2);
    out.reserve(44 + data_bytes);
    for (char c : {'R', 'I', 'F', 'F'}) out.push_back(c);
    // The RIFF size leaves out its own 8-byte lead: the 44-byte header less 8 is 36, plus the
    // samples.
    put32(out, 36 + data_bytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(c);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, std::uint32_t(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree
    // with mono 16-bit data.
    put32(out, std::uint32_t(rate * 2));
    put16(out, 2);
    put16(out, 16);
    for (char c : {'d', 'a', 't', 'a'}) out.push_back(c);
    put32(out, data_bytes);
    for (std::int16_t s : pcm) put16(out, std::uint16_t(s));
    return out;
}

SdlAudio::SdlAudio(AssetFiles files) : files_(std::move(files)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound (%s)\n", SDL_GetError());
        return;
    }
    // Set before the mixer is opened, so the destructor shuts the subsystem down even when that
    // next step fails.
    owns_subsystem_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "audio: no sound (%s)\n", Mix_GetError());
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, since the table is indexed by channel number.
    channel_sound_.assign(std::size_t(Mix_AllocateChannels(kStartChannels)), -1);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        // Voices stop before their chunks are freed, and the chunks go before the mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [id, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    if (owns_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::set_assets(const Assets* assets) {
    if (assets == assets_) return;
    assets_ = assets;
    if (!open_) return;
    stop_all();
    for (auto& [id, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
}

// A null result is cached too, so a sound that gave no chunk is not looked up or loaded again
// until set_assets clears the cache.
Mix_Chunk* SdlAudio::chunk(int sound) {
    auto it = chunks_.find(sound);
    if (it != chunks_.end()) return it->second;
    const SoundInfo* info = assets_ ? assets_->sound_info(sound) : nullptr;
    Mix_Chunk* c = nullptr;
    if (info && !info->file.empty()) {
        std::string path = files_.path(info->file);
        c = Mix_LoadWAV(path.c_str());
        if (!c) files_.report_missing(path, "a tone plays instead");
    }
    // A tone stands in for a known sound without a loadable file, or for any number while no
    // assets are set. With assets set, an unknown number stays null and play returns -1.
    if (!c && (info || !assets_)) {
        auto wav = make_tone_wav(info && info->number >= 0 ? info->number : sound, info && info->music);
        // The final 1 makes the mixer free the reader. The chunk holds its own samples, so wav may
        // go out of scope.
        c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    }
    chunks_[sound] = c;
    return c;
}

// Paused channels count as playing and are not reused, so a paused voice can still be resumed.
int SdlAudio::free_channel() {
    int n = int(channel_sound_.size());
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch;
    // With all 64 busy the mixer is asked for 128, and channel 64, the first new one, is returned.
    // If it grants no more, the result is -1 and play gives up.
    int grown = Mix_AllocateChannels(n * 2);
    channel_sound_.resize(std::size_t(grown), -1);
    return grown > n ? n : -1;
}

int SdlAudio::play(int sound, bool loop, double gain) {
    if (!open_ || sound < 0) return -1;
    Mix_Chunk* c = chunk(sound);
    if (!c) return -1;
    int ch = free_channel();
    if (ch < 0) return -1;
    // The level is set before the voice starts, so it never sounds at the previous voice's level.
    Mix_Volume(ch, to_volume(gain));
    ch = Mix_PlayChannel(ch, c, loop ? -1 : 0);
    if (ch < 0) return -1;
    channel_sound_[std::size_t(ch)] = sound;
    return ch;
}

// Entries of voices that already ended match as well; halting an idle channel does nothing.
void SdlAudio::stop(int sound) {
    if (!open_) return;
    for (std::size_t ch = 0; ch < channel_sound_.size(); ++ch)
        if (channel_sound_[ch] == sound) {
            Mix_HaltChannel(int(ch));
            channel_sound_[ch] = -1;
        }
}

void SdlAudio::pause(int sound) {
    if (!open_) return;
    for (std::size_t ch = 0; ch < channel_sound_.size(); ++ch)
        if (channel_sound_[ch] == sound && Mix_Playing(int(ch))) Mix_Pause(int(ch));
}

void SdlAudio::resume(int sound) {
    if (!open_) return;
    for (std::size_t ch = 0; ch < channel_sound_.size(); ++ch)
        if (channel_sound_[ch] == sound && Mix_Playing(int(ch))) Mix_Resume(int(ch));
}

void SdlAudio::stop_all() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channel_sound_.begin(), channel_sound_.end(), -1);
}

bool SdlAudio::playing(int sound) {
    return voices(sound) > 0;
}

int SdlAudio::voices(int sound) const {
    if (!open_) return 0;
    int n = 0;
    for (std::size_t ch = 0; ch < channel_sound_.size(); ++ch)
        if (channel_sound_[ch] == sound && Mix_Playing(int(ch))) ++n;
    return n;
}

int SdlAudio::channel_count() const {
    return int(channel_sound_.size());
}

}  // namespace eng
