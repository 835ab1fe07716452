/*
 * Computes the village's population cap, army upkeep and gold mine fill in whole numbers, with no
 * state kept between calls.
 */
#include "protocol/village_rules.hpp"

namespace proto {

namespace {
constexpr std::int64_t kFullHouses = 6, kPerHouse = 100, kPerUpgrade = 50;
constexpr std::int64_t kFreeSpearmen = 150, kUpkeepBlock = 150, kUpkeepPerBlock = 360;
constexpr std::int64_t kVillagersPerExtraGold = 150;
}  // namespace

std::int64_t population_cap(std::int64_t houses) {
    // Eight houses give 600 + 2 * 50 = 700.
    return houses <= kFullHouses ? kPerHouse * houses
                                 : kPerHouse * kFullHouses + kPerUpgrade * (houses - kFullHouses);
}

std::int64_t spearman_upkeep(std::int64_t spearmen) {
    // The 1 taken off keeps a full block from counting as the next: 300 spearmen cost 360, 301
    // cost 720.
    return spearmen <= kFreeSpearmen ? 0 : (spearmen - 1) / kUpkeepBlock * kUpkeepPerBlock;
}

std::int64_t gold_mine_income(std::int64_t population) {
    return (population < 0 ? 0 : population) / kVillagersPerExtraGold + 1;
}

std::int64_t gold_mine_step(std::int64_t held, std::int64_t population) {
    if (held < 0 || held >= kGoldMineCapacity) return held;
    return held + gold_mine_income(population);
}

}  // namespace proto
