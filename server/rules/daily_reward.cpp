/*
 * Keeps a player's run of consecutive days and derives the chest multiplier from it. The
 * multiplier is 0 until note_day_played has run for today, and take_daily_chest sets it back to 0
 * for the rest of the day.
 */
#include "server/rules/daily_reward.hpp"

#include <algorithm>

namespace kvs {

std::int64_t day_of(std::int64_t ms) {
    return ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
}

void note_day_played(PlayerRecord& p, std::int64_t now_ms) {
    std::int64_t today = day_of(now_ms);
    if (p.last_play_day == today) return;
    p.streak = p.last_play_day == today - 1 ? p.streak + 1 : 1;
    p.last_play_day = today;
}

std::int64_t daily_multiplier(const PlayerRecord& p, std::int64_t level, std::int64_t now_ms) {
    std::int64_t today = day_of(now_ms);
    if (level < kChestMinLevel || p.chest_day == today || p.last_play_day != today) return 0;
    return std::clamp<std::int64_t>(p.streak, 1, kChestMaxMultiplier);
}

void take_daily_chest(PlayerRecord& p, std::int64_t now_ms) {
    p.chest_day = day_of(now_ms);
}

}  // namespace kvs
