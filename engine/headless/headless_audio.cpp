/*
 * Logs each control call in calls_ and keeps a Voice for each sound started, without producing any
 * audio. Stopping or pausing only sets flags, so old voices remain available to the queries.
 * Whether a voice has run out is worked out on demand from the frame number last set.
 */
#include "engine/headless/headless_audio.hpp"

namespace eng {

bool HeadlessAudio::live(const Voice& v) const {
    // With once_frames at 30, a voice started in frame 10 lives through frame 39. Pausing does not
    // halt this count.
    return !v.stopped && (v.loop || frame_ - v.started < once_frames);
}

int HeadlessAudio::play(int sound, bool loop, double gain) {
    // Logged before the check, so a negative sound still counts as a play call although it gets no
    // voice.
    calls_.push_back(Call{Op::Play, sound, loop, gain, frame_});
    if (sound < 0) return -1;
    Voice v;
    v.id = next_voice_++;
    v.sound = sound;
    v.loop = loop;
    v.gain = gain;
    v.started = frame_;
    voices_.push_back(v);
    return v.id;
}

void HeadlessAudio::stop(int sound) {
    calls_.push_back(Call{Op::Stop, sound, false, 0, frame_});
    for (auto& v : voices_)
        if (v.sound == sound) v.stopped = true;
}

void HeadlessAudio::pause(int sound) {
    calls_.push_back(Call{Op::Pause, sound, false, 0, frame_});
    for (auto& v : voices_)
        if (v.sound == sound && live(v)) v.paused = true;
}

void HeadlessAudio::resume(int sound) {
    calls_.push_back(Call{Op::Resume, sound, false, 0, frame_});
    // No live check is needed: a stopped or expired voice stays silent whatever its paused flag
    // says.
    for (auto& v : voices_)
        if (v.sound == sound) v.paused = false;
}

void HeadlessAudio::stop_all() {
    calls_.push_back(Call{Op::StopAll, -1, false, 0, frame_});
    for (auto& v : voices_) v.stopped = true;
}

// A paused voice still counts as playing here, whereas sounding leaves it out.
bool HeadlessAudio::playing(int sound) {
    for (const auto& v : voices_)
        if (v.sound == sound && live(v)) return true;
    return false;
}

std::vector<HeadlessAudio::Voice> HeadlessAudio::voices_of(int sound) const {
    std::vector<Voice> out;
    for (const auto& v : voices_)
        if (v.sound == sound) out.push_back(v);
    return out;
}

int HeadlessAudio::plays(int sound) const {
    int n = 0;
    for (const auto& c : calls_)
        if (c.op == Op::Play && c.sound == sound) ++n;
    return n;
}

int HeadlessAudio::sounding(int sound) const {
    int n = 0;
    for (const auto& v : voices_)
        if (v.sound == sound && live(v) && !v.paused) ++n;
    return n;
}

}  // namespace eng
