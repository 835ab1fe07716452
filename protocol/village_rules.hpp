// The village rules the game and the server both compute: the houses' population cap, the army's
// upkeep and the gold mine's fill. Times are in seconds; the game counts them in frames at 30 a second.
#pragma once

#include <cstdint>

namespace proto {

// The ranges a village's values keep on both sides. Gold may stand below 0: a lost defence charges
// 200 gold per missing villager. The floor keeps nonsense out without refusing a real village forever
// (the client resends until acknowledged).
inline constexpr std::int64_t kMinGold = -1'000'000;
inline constexpr std::int64_t kMaxGold = 2'000'000'000;
// Villagers, spearmen and arrows.
inline constexpr std::int64_t kMaxCount = 10'000'000;
// LevelNumber: -2 before the first Start, -1 the training, 0 to 25 the campaign, 26 when it is done.
inline constexpr std::int64_t kLowestLevel = -2;
inline constexpr std::int64_t kHighestLevel = 26;

// Villagers a village houses: 100 a house up to six houses, then 50 more for each upgraded house.
std::int64_t population_cap(std::int64_t houses);
// Below the cap one villager comes each this many seconds.
inline constexpr std::int64_t kPopulationStepSeconds = 60;

// Gold an hour the army costs: nothing up to 150 spearmen, then 360 for each started block of 150
// beyond the first.
std::int64_t spearman_upkeep(std::int64_t spearmen);
inline constexpr std::int64_t kUpkeepStepSeconds = 3600;

// The gold mine holds at most this much, and fills by gold_mine_income once each step.
inline constexpr std::int64_t kGoldMineCapacity = 5400;
inline constexpr std::int64_t kGoldMineStepSeconds = 10;
// One gold a step, and one more for every full 150 villagers (none for a negative count).
std::int64_t gold_mine_income(std::int64_t population);
// The mine after one step: the income added while it holds 0 to just below capacity. The last step may
// carry it past capacity by less than one income (the caller cuts it where it must); a full mine, and
// the game's -1 of a pending collect, stay as they are.
std::int64_t gold_mine_step(std::int64_t held, std::int64_t population);
// An empty mine at the least income is full after this long.
inline constexpr std::int64_t kGoldMineFillSeconds = kGoldMineCapacity * kGoldMineStepSeconds;

}  // namespace proto
