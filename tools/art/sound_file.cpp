/*
 * Loads sounds through SDL_mixer into plain 16-bit samples, shapes their length and loudness in
 * place, and builds a WAV file in memory. open_mixer has to succeed before decode_sound, and
 * close_mixer ends that work. The other functions touch only the Pcm they are given, so they need
 * no mixer.
 */
#include "tools/art/sound_file.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {

namespace {

// Low byte first, as WAV needs on any machine.
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(v & 255);
    out.push_back(v >> 8);
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool open_mixer(std::string* error) {
    // The build needs no sound device: the dummy driver only decodes.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL_mixer converts what it loads to its output format, so the one asked for here matches
    // Pcm's defaults of 44100 and 2 channels.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = std::string("mixer: ") + SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    return true;
}

void close_mixer() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool decode_sound(const std::string& path, Pcm* out, std::string* error) {
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        if (error) *error = path + ": " + Mix_GetError();
        return false;
    }
    Pcm p;
    p.samples.resize(c->alen / 2);
    std::memcpy(p.samples.data(), c->abuf, p.samples.size() * 2);
    Mix_FreeChunk(c);
    *out = std::move(p);
    return true;
}

void limit_length(Pcm& p, double max_seconds, double fade_seconds) {
    size_t frames = p.samples.size() / size_t(p.channels);
    // Counted in frames, one sample per channel: 2 seconds at 44100 Hz keep 88200 frames, 176400
    // stereo samples.
    size_t keep = size_t(max_seconds * p.rate);
    if (max_seconds <= 0 || keep >= frames) return;
    p.samples.resize(keep * size_t(p.channels));
    size_t fade = std::min(keep, size_t(fade_seconds * p.rate));
    for (size_t i = 0; i < fade; ++i) {
        double g = double(i) / double(fade);  // 0 at the very end
        for (int ch = 0; ch < p.channels; ++ch) {
            auto& s = p.samples[(keep - 1 - i) * size_t(p.channels) + size_t(ch)];
            s = std::int16_t(std::lround(s * g));
        }
    }
}

double peak_of(const Pcm& p) {
    int m = 0;
    for (std::int16_t s : p.samples) m = std::max(m, std::abs(int(s)));
    return m / 32768.0;
}

void level_peak(Pcm& p, double peak, double max_gain) {
    double now = peak_of(p);
    // Silence has no peak to scale from and would divide by zero below.
    if (now <= 0) return;
    // With a peak of 0.25 now, 0.8 wanted and max_gain 2, g is 2 rather than 3.2 and the result
    // peaks at 0.5.
    double g = std::min(max_gain, peak / now);
    for (auto& s : p.samples) s = std::int16_t(std::clamp(std::lround(s * g), -32768L, 32767L));
}

std::vector<unsigned char> wav_bytes(const Pcm& p) {
    std::vector<unsigned char> out;
    std::uint32_t data_bytes = std::uint32_t(p.samples.size() * 2);
    out.reserve(44 + data_bytes);
    for (char c : {'R', 'I', 'F', 'F'}) out.push_back(c);
    // The size after this field: the 44-byte header less its first 8, plus the samples.
    put32(out, 36 + data_bytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(c);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, std::uint16_t(p.channels));
    put32(out, std::uint32_t(p.rate));
    put32(out, std::uint32_t(p.rate * p.channels * 2));
    put16(out, std::uint16_t(p.channels * 2));
    put16(out, 16);
    for (char c : {'d', 'a', 't', 'a'}) out.push_back(c);
    put32(out, data_bytes);
    for (std::int16_t s : p.samples) put16(out, std::uint16_t(s));
    return out;
}

}  // namespace art
