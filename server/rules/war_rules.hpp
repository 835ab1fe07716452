// Wars between alliances: their phases, the time left the list shows, the winner and a battle's damage.
#pragma once

#include <cstdint>
#include <string>

#include "server/storage/rivals_storage.hpp"

namespace kvs {

inline constexpr std::int64_t kWarStake = 200'000;
inline constexpr std::int64_t kWarPendingMs = 8LL * 3'600'000;
inline constexpr std::int64_t kWarRunningMs = 48LL * 3'600'000;

enum class WarPhase { Pending, Running, Finished };

WarPhase war_phase(const WarRecord& w, std::int64_t now_ms);
// "pending", "running", "finished".
const char* war_phase_word(WarPhase p);
// Whole minutes, rounded up, to the start of counting (pending) or to the end (running); 0 after.
std::int64_t war_minutes_left(const WarRecord& w, std::int64_t now_ms);
// The attacker when he scored more, else the defender (a tie goes to the defender).
std::int64_t war_winner(const WarRecord& w);

// A war declared now by att on def, with the stake taken from att.
WarRecord new_war(std::int64_t att, std::int64_t def, std::int64_t now_ms);

// What one fight counts in a war: the defender's losses (Ld), the villagers (Lp) and gold (G) the
// attacker took, and the attacker's losses (La).
struct BattleDamage {
    std::int64_t attacker_lost = 0;  // La
    std::int64_t defender_lost = 0;  // Ld
    std::int64_t villagers = 0;      // Lp
    std::int64_t gold = 0;           // G
};

struct WarScore {
    std::int64_t attacker = 0;
    std::int64_t defender = 0;
};

// The attacker's side gains Ld + Lp + floor(G / 100), the defender's side La.
WarScore war_score(const BattleDamage& d);

// Adds a fight settled at settled_ms between a member of attacker_alliance (who attacked) and one of
// defender_alliance to their war, when the two are at war and it is counting then. The sides are
// the war's, whoever declared it. True when the war counted the fight.
bool count_war_damage(RivalsTx& tx, std::int64_t attacker_alliance, std::int64_t defender_alliance,
                      const BattleDamage& d, std::int64_t settled_ms);

// Pays every war that has ended and not been paid: the winner's treasury takes the stake, once.
void pay_finished_wars(RivalsTx& tx, std::int64_t now_ms);

// The war list: unfinished wars newest first, then finished ones newest first, at most six, as
// "<status>|<att>|<att points>|<def>|<def points>|<declared>|<minutes>|<stake>" joined by "~".
std::string war_list(RivalsTx& tx, std::int64_t now_ms);

}  // namespace kvs
