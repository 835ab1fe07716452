// The game's sounds by name and number, and the two ways of playing them.
#pragma once

namespace kv {

// The number is the sound's place in the game's list; content/sounds_core.txt registers them so.
enum Sound {
    snd_click = 0,
    snd_field_music = 1,
    snd_bow = 2,
    snd_archer_hit = 3,
    snd_arrow_stuck = 4,
    snd_hit = 5,
    snd_target_hit = 6,
    snd_victory = 7,
    snd_target_fall = 8,
    snd_game = 9,
    snd_bones = 10,
    snd_wall_break = 11,
    snd_spearman_death = 12,
    snd_monster_attack = 13,
    snd_monster_death = 14,
    snd_fire = 15,
    snd_villagers_scream = 16,
    snd_scream = 17,
    snd_coins = 18,
    snd_fanfare = 19,
    snd_explosion = 20,
    snd_drums_of_war = 21,
    snd_promotion = 22,  // outside the numbered list; played by name at full level
};

// The sound's name as the manifest registers it.
const char* sound_name(Sound s);

// Starts the sound once at the sound level (a new voice each call).
void play_snd(Sound s);
// Starts the sound looped at the music level; the drums of war play at full level while music is on.
void play_musik(Sound s);
// Starts the sound once at a fixed level, whatever the sound level says.
void play_sound_at(Sound s, double gain);

// Every voice of one sound, or all audio.
void audio_stop_sound(Sound s);
void audio_pause_sound(Sound s);
void audio_resume_sound(Sound s);
void audio_stop_all();
bool audio_is_playing(Sound s);

}  // namespace kv
