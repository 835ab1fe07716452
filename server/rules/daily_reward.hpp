// The daily chest: its multiplier grows 1 to 5 with consecutive days played and is 0 once today's
// chest was taken or below level 6. Days are UTC days of the server's clock.
#pragma once

#include <cstdint>

#include "server/storage/storage.hpp"

namespace kvs {

inline constexpr std::int64_t kDayMs = 86'400'000;
inline constexpr std::int64_t kChestMinLevel = 6;
inline constexpr std::int64_t kChestMaxMultiplier = 5;

std::int64_t day_of(std::int64_t ms);

// Counts today as played: the run goes on from yesterday, or starts again at 1.
void note_day_played(PlayerRecord& p, std::int64_t now_ms);

// The multiplier `dr` for a download of a village at the given level.
std::int64_t daily_multiplier(const PlayerRecord& p, std::int64_t level, std::int64_t now_ms);

void take_daily_chest(PlayerRecord& p, std::int64_t now_ms);

}  // namespace kvs
