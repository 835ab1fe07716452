// Local notifications of the gold mine: planned on the device, they tell the player the mine is full.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/village_rules.hpp"

namespace kv {

inline constexpr const char* kGoldMineTag = "gold_mine";
inline constexpr const char* kNotificationTitle = "Korvandel";
inline constexpr const char* kGoldMineText =
    "Greeting Warrior! Your Gold Mine is full, collect the Gold to reactivate it";
// An empty mine is full after this many seconds.
inline constexpr std::int64_t kGoldMineFullSeconds = proto::kGoldMineFillSeconds;
// A player who stays away is reminded less and less often: 15 hours, 30, ... up to 300.
inline constexpr std::array<int, 11> kGoldMineFactors = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 20};

// Cancels the pending gold-mine notifications and plans the eleven anew from now; only while the
// current village is the main village, since only its mine is meant.
void reset_resend_local_notification();

}  // namespace kv
