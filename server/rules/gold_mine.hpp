// The gold mine: it fills by int(population / 150) + 1 every 10 seconds up to 5400, and a collect
// empties it into the village's gold.
#pragma once

#include <cstdint>

#include "protocol/village_rules.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

using proto::kGoldMineCapacity;
inline constexpr std::int64_t kGoldMineStepMs = proto::kGoldMineStepSeconds * 1000;

using proto::gold_mine_income;

// Fills the mine for every whole step between v.mine_ms and now, each step at the population the
// village had at that moment. A full mine stops counting; the collect starts it again.
void fill_gold_mine(VillageRecord& v, std::int64_t now_ms);

// Moves the mine's gold into the village's gold; returns how much.
std::int64_t collect_gold_mine(VillageRecord& v, std::int64_t now_ms);

}  // namespace kvs
