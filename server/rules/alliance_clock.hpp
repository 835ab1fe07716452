// Brings the alliances up to the server's time: wars that ended pay their stake, then every alliance
// counts its hourly income and upkeep.
#pragma once

#include <cstdint>

#include "server/storage/rivals_storage.hpp"

namespace kvs {

void advance_alliances(RivalsTx& tx, std::int64_t now_ms);

// The alliance as the clock would leave it, without storing anything (for readers of a snapshot).
AllianceRecord alliance_at(const AllianceRecord& a, const std::vector<HeldRallyPoint>& points,
                           std::int64_t now_ms);

}  // namespace kvs
