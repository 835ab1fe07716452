// Brings a village up to the server's time: gold mine, population growth and upkeep, in that order.
// A village with nothing to count is left exactly as it was, so its download needs no write.
#pragma once

#include <cstdint>

#include "server/storage/storage.hpp"

namespace kvs {

// Returns what changed that the owner's client has not seen (villagers grown, upkeep taken), to be
// kept as a pending adjustment until the next download.
Adjustment settle_village(VillageRecord& v, std::int64_t now_ms);

// Clocks that stood still (a population at its cap, an army that cost nothing) start from now when
// a change to the settled village `before` makes them count again. Call it after every change of
// houses, villagers or spearmen.
void restart_idle_clocks(const VillageRecord& before, VillageRecord& v, std::int64_t now_ms);

// A fresh village as a new player starts it.
VillageRecord default_village(std::string player_id, int vn, std::int64_t now_ms);

}  // namespace kvs
