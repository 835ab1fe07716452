// Villagers: one more a minute toward the houses' cap (100 a house up to 6 houses, 50 for each further).
#pragma once

#include <cstdint>

#include "protocol/village_rules.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

inline constexpr std::int64_t kPopulationStepMs = proto::kPopulationStepSeconds * 1000;

using proto::population_cap;

// The population at time t (not before v.pop_ms), as growth would leave it.
std::int64_t population_at(const VillageRecord& v, std::int64_t t_ms);

// Adds the growth up to now; returns how many villagers came. A village at or above its cap neither
// grows nor loses anyone, and its clock stands (restart_idle_clocks starts it when that changes).
std::int64_t grow_population(VillageRecord& v, std::int64_t now_ms);

}  // namespace kvs
