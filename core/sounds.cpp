/*
 * Turns a Sound into its manifest name, the name into the engine's id, and passes that id to the
 * audio of the current game. The starting functions share one helper and differ in loop and gain;
 * the others look the id up themselves. With no current game, or a name the manifest lacks, a call
 * does nothing and audio_is_playing answers false.
 */
#include "core/sounds.hpp"

#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
// Indexed by the enum's value, so the order must follow Sound. The assert below checks the count,
// 23, and not the order: two swapped names still compile and play each other's sound.
const char* const kNames[] = {
    "snd_click",
    "snd_field_music",
    "snd_bow",
    "snd_archer_hit",
    "snd_arrow_stuck",
    "snd_hit",
    "snd_target_hit",
    "snd_victory",
    "snd_target_fall",
    "snd_game",
    "snd_bones",
    "snd_wall_break",
    "snd_spearman_death",
    "snd_monster_attack",
    "snd_monster_death",
    "snd_fire",
    "snd_villagers_scream",
    "snd_scream",
    "snd_coins",
    "snd_fanfare",
    "snd_explosion",
    "snd_drums_of_war",
    "snd_promotion",
};
static_assert(sizeof kNames / sizeof kNames[0] == snd_promotion + 1);

// The engine's id of a sound, -1 when the manifest lacks it (then nothing plays).
int sound_id(eng::Game& g, Sound s) {
    return g.assets().sound(sound_name(s));
}

void start(Sound s, bool loop, double gain) {
    eng::Game* g = eng::Game::current();
    if (!g) return;
    int id = sound_id(*g, s);
    if (id >= 0) g->audio().play(id, loop, gain);
}
}  // namespace

// The range check keeps a number cast to Sound from reading past the table.
const char* sound_name(Sound s) {
    return s >= 0 && s <= snd_promotion ? kNames[s] : "";
}

void play_snd(Sound s) {
    start(s, false, gs().sound);
}

void play_musik(Sound s) {
    double gain = gs().music;
    // A music level of 0.3 gives the drums 1.0, while 0 stays 0; other tracks take the level as it
    // is.
    if (s == snd_drums_of_war) gain = gs().music > 0 ? 1.0 : 0.0;
    start(s, true, gain);
}

void play_sound_at(Sound s, double gain) {
    start(s, false, gain);
}

void audio_stop_sound(Sound s) {
    eng::Game* g = eng::Game::current();
    if (!g) return;
    if (int id = sound_id(*g, s); id >= 0) g->audio().stop(id);
}

void audio_pause_sound(Sound s) {
    eng::Game* g = eng::Game::current();
    if (!g) return;
    if (int id = sound_id(*g, s); id >= 0) g->audio().pause(id);
}

void audio_resume_sound(Sound s) {
    eng::Game* g = eng::Game::current();
    if (!g) return;
    if (int id = sound_id(*g, s); id >= 0) g->audio().resume(id);
}

void audio_stop_all() {
    if (eng::Game* g = eng::Game::current()) g->audio().stop_all();
}

bool audio_is_playing(Sound s) {
    eng::Game* g = eng::Game::current();
    if (!g) return false;
    int id = sound_id(*g, s);
    return id >= 0 && g->audio().playing(id);
}

}  // namespace kv
