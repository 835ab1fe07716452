// Upkeep of a large army: int((spearmen - 1) / 150) x 360 gold an hour, so nothing up to 150 spearmen.
#pragma once

#include <cstdint>

#include "protocol/village_rules.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

inline constexpr std::int64_t kUpkeepStepMs = proto::kUpkeepStepSeconds * 1000;

inline std::int64_t upkeep_per_hour(std::int64_t spearmen) {
    return proto::spearman_upkeep(spearmen);
}

// Takes the upkeep of every whole hour since v.upkeep_ms from the gold; returns the gold taken.
// Upkeep never takes gold below 0: an empty treasury pays nothing more. Nothing changes while the
// army costs nothing.
std::int64_t take_upkeep(VillageRecord& v, std::int64_t now_ms);

}  // namespace kvs
