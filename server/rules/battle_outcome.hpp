// The fight at a march's goal: attack strength against defence, then losses, loot and damage.
#pragma once

#include <cstdint>

namespace kvs {

// Strength per soldier: spearmen and rally troops 10, skeletons 8.
inline constexpr std::int64_t kSpearmanStrength = 10;
inline constexpr std::int64_t kSkeletonStrength = 8;

enum class Defence { Village, House, RallyPoint };

struct Defender {
    Defence kind = Defence::Village;
    std::int64_t soldiers = 0;  // spearmen, skeletons or troops
    std::int64_t tower = 1;
    std::int64_t wall = 0;
    std::int64_t level = 0;  // a rally point's
    std::int64_t gold = 0;
    std::int64_t pop = 0;
    bool castle_attack = false;  // a castle's army takes villagers, not gold
};

struct Outcome {
    bool attacker_won = false;
    std::int64_t la = 0;  // attackers lost
    std::int64_t survivors = 0;
    std::int64_t ld = 0;  // defenders lost
    std::int64_t g = 0;   // gold taken
    std::int64_t lp = 0;  // villagers lost
    std::int64_t damage = 0;
};

std::int64_t defence_strength(const Defender& d);

Outcome fight(std::int64_t soldiers, const Defender& d);

}  // namespace kvs
