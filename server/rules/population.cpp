/*
 * Computes villager growth from the time since pop_ms: population_at only reads, while
 * grow_population also stores the result.
 */
#include "server/rules/population.hpp"

#include <algorithm>

namespace kvs {

std::int64_t population_at(const VillageRecord& v, std::int64_t t_ms) {
    std::int64_t cap = population_cap(v.house);
    if (v.pop >= cap || t_ms <= v.pop_ms) return v.pop;
    return std::min(cap, v.pop + (t_ms - v.pop_ms) / kPopulationStepMs);
}

std::int64_t grow_population(VillageRecord& v, std::int64_t now_ms) {
    std::int64_t cap = population_cap(v.house);
    if (v.pop >= cap || now_ms < v.pop_ms) return 0;
    std::int64_t minutes = (now_ms - v.pop_ms) / kPopulationStepMs;
    std::int64_t grown = std::min(minutes, cap - v.pop);
    v.pop += grown;
    // Moves on by whole steps only, so the started minute still counts at the next call.
    v.pop_ms += minutes * kPopulationStepMs;
    return grown;
}

}  // namespace kvs
