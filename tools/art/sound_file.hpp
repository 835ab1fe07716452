// Sound work of the art build: the package's sounds decoded to the game's mixer format, cut to length,
// levelled so that nothing clips when several play at once, and written as WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Pcm {
    int rate = 44100, channels = 2;
    std::vector<std::int16_t> samples;  // interleaved
};

// Decodes any file the mixer reads (OGG, WAV) to 16-bit stereo at 44.1 kHz. Needs open_mixer first.
bool open_mixer(std::string* error);
void close_mixer();
bool decode_sound(const std::string& path, Pcm* out, std::string* error);

// At most this long; a cut sound fades out over its last fade_seconds so the loop point does not click.
void limit_length(Pcm& p, double max_seconds, double fade_seconds);
// Scales so the loudest sample reaches peak (a fraction of full scale), boosting at most max_gain times.
void level_peak(Pcm& p, double peak, double max_gain);
double peak_of(const Pcm& p);  // 0..1

std::vector<unsigned char> wav_bytes(const Pcm& p);

}  // namespace art
