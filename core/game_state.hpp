// GameState: every global of the running game, reset to its defaults at game start and restart.
#pragma once

#include <string>

namespace kv {

struct GameState {
    // Account and server link
    std::string PlayerId;      // guest id made on the device, or the id a log-in returned
    std::string Email = "NA";  // fewer than 4 characters: no address registered
    std::string name;          // the warrior name
    std::string link;          // base address of every server request, no slash at its end
    std::string ipaddress;     // the device's public address, sent with every upload
    std::string reg_id;        // push registration id; kept across restarts, read again by the push code

    // The current village and its server state
    std::string village;            // "" for the main village, else "2", "3" or "4"
    int villages = 0;               // villages the player owns
    long long money = 2000;         // gold
    int population = 100;           // villagers
    int recruit_spearman = 10;      // spearmen of the village
    int house = 2;                  // houses, at most 24
    int wall = 0;                   // 0 none, 1 built, 2 broken
    int TowerLevel = 1;             // 1 to 4
    int pitch = 0;                  // pots of pitch, 0 to 5
    int arrow = 1;                  // bow level
    int arrow_left = 200;           // arrows in stock
    int shield = 60;                // 60, or 100 once upgraded
    int goldtime = 0;               // gold in the mine; -1 makes the next download collect it
    int X = 0, Y = 0;               // the village's place on the world map
    int allianceID = -1;            // the player's alliance
    int DR = 0;                     // daily-reward multiplier; 0: no chest today
    int lvl = -2;                   // -2 before the first Start, -1 training, 0..25 campaign, 26 finished
    int Realm = 1;                  // the world the player plays in; sent with the realm-wide requests
    long long military_points = 0;  // the player's Military Points, uploaded as the score

    // Local progress
    double experience = 0;  // while 0, Start leads into the training
    int task = 1;           // the quest line's current task
    int FreeVillage = 0;    // 1 while a bought colonisation waits to be used on the map
    int vid = 0;            // the map slot chosen for colonising; 0 for the automatic first village

    // Dialog lock
    std::string q;           // kind of the open question dialog, "" when none
    std::string click;       // the dialog's argument
    int question_exist = 0;  // the lock: 1 while a dialog, the waiting indicator or an order stands

    // Battle
    int en_left = 0;        // counted enemies still to go in the running battle
    int AttackingArmy = 0;  // soldiers of an attack on the current village to defend; 0 none
    std::string AttackingName;
    int BattleID = 0;          // the server's id of that defence; 0 none
    double hero_health = 100;  // leaving the rankings or tasks screen tests it before any battle
    // Set by the battle before it reads them.
    int kingarcher = 0;  // 1: a King Archer heads back to the field after a shot; 0: it walks off
    int fight = 0;       // 1 once the fight has started; 0 while the battle is being prepared
    int sp = 0;          // spearmen still in the fortress, to be thrown out
    double p = 0;        // the bow's power, which the shoot button raises while it is held
    double sizetar_x = 0, sezetar_y = 0;  // the training target's scale, smaller with each hit

    // Rewarded videos
    int refill_arrow = 0;   // 1 once a reward came in: the arrow offer refills
    int refill_pitch = 0;   // 1 once a reward came in: the pitch offer refills
    int reward_loaded = 0;  // 1 while the service reports a rewarded video loaded
    int ad_loaded = 0;      // 1 while the service reports an ad loaded
    int video_loaded = 0;   // 1 while the service reports a video loaded

    // Sound
    double sound = 0.2;  // gain of sound effects; 0 is off
    double music = 0.1;  // gain of music; 0 is off
};

// The one game state, reachable from every object.
GameState& gs();

// Sets every member to its default and `link` to the configured default server address; the
// push id survives. Settings are read separately (see settings.hpp).
void reset_game_state();

// The VillageNumber of the current village: 1 for the main village, else the digit `village` holds
// (0 when it holds anything else).
int village_number();

}  // namespace kv
