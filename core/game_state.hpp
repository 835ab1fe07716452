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
    int Realm = 1;
    std::string reg_id;  // push registration id; kept across restarts, read again by the push code

    // The current village and its server state
    std::string village;  // "" for the main village, else "2", "3" or "4"
    int villages = 0;
    long long money = 2000;
    int population = 100;
    int recruit_spearman = 10;
    int house = 2;
    int wall = 0;  // 0 none, 1 built, 2 broken
    int TowerLevel = 1;
    int pitch = 0;
    int arrow = 1;  // bow level
    int arrow_left = 200;
    int shield = 60;
    int goldtime = 0;  // gold in the mine; -1 makes the next download collect it
    int X = 0, Y = 0;
    int allianceID = -1;
    int DR = 0;    // daily-reward multiplier; 0: no chest today
    int lvl = -2;  // -2 before the first Start, -1 training, 0..25 campaign, 26 finished
    long long military_points = 0;

    // Local progress
    double experience = 0;
    int task = 1;
    int FreeVillage = 0;
    int vid = 0;

    // Dialog lock
    std::string q;      // kind of the open question dialog, "" when none
    std::string click;  // the dialog's argument
    int question_exist = 0;

    // Battle
    int en_left = 0;
    int AttackingArmy = 0;
    std::string AttackingName;
    int BattleID = 0;
    double hero_health = 100;  // leaving the rankings or tasks screen tests it before any battle
    // Set by the battle before it reads them.
    int kingarcher = 0;
    int fight = 0;
    int sp = 0;
    double p = 0;
    double sizetar_x = 0, sezetar_y = 0;
    double hpaa = 0, hpaas = 0, hpaw = 0, hpawa = 0, hpmw = 0, hpsa = 0, hpsw = 0;

    // Sound and rewards
    double sound = 0.2;  // gain of sound effects; 0 is off
    double music = 0.1;  // gain of music; 0 is off
    int refill_arrow = 0, refill_pitch = 0;
    int reward_loaded = 0, ad_loaded = 0, video_loaded = 0;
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
