// The rules of the five alliances that need no storage: gates, places, the treasury and its hourly tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvs {

inline constexpr int kAllianceCount = 5;
inline constexpr std::int64_t kStartPlaces = 3;
inline constexpr std::int64_t kMaxPlaces = 10;
inline constexpr std::int64_t kJoinLevel = 10;  // of the main village
inline constexpr std::int64_t kMaxWithdrawal = 100'000;
inline constexpr std::int64_t kPlaceCostUnit = 500'000;
inline constexpr std::int64_t kPointIncome = 2000;  // gold per rally point and whole hour
inline constexpr std::int64_t kTickMs = 3'600'000;
inline constexpr std::int64_t kRequestLifeMs = 7LL * 24 * 3'600'000;

// May a player in no alliance ask to join one? (in_alliance, main village level, members, places)
bool may_ask_to_join(bool in_alliance, std::int64_t level, std::int64_t members, std::int64_t places);

// May the member at actor_position throw out the one at position p of an alliance of `members`?
// Only the Leader (1) and the First Officer (2), only lower ranks, never the Leader.
bool may_throw_out(std::int64_t actor_position, std::int64_t p, std::int64_t members);

// The positions after the member at `leaving` is gone: the ones below move up one, so position 2
// becomes the Leader when the Leader leaves. In: positions 1..m; out: new position per old one, 0 gone.
std::vector<std::int64_t> close_up(std::int64_t members, std::int64_t leaving);

// The gold the next member place costs: (places - 1)^2 x 500,000.
std::int64_t place_cost(std::int64_t places);

// The share of a withdrawal that is destroyed, in percent, by the member's net donation so far.
int withdrawal_penalty(std::int64_t net_donation);

// What a withdrawal of `gold` brings: gold less the penalty, rounded in the member's favour.
std::int64_t withdrawal_net(std::int64_t gold, int penalty_percent);

// "You received <net> Gold (<pct>% penalty)." (the bracket left out without penalty).
std::string withdrawal_message(std::int64_t net, int penalty_percent);

// A rally point an alliance holds: since when it pays, and the troops stationed there.
struct PointIncome {
    std::int64_t income_ms = 0;
    std::int64_t troops = 0;
};

struct AllianceTick {
    std::int64_t treasury = 0;
    std::int64_t tick_ms = 0;
    std::vector<std::int64_t> gold_added;  // per point, as given
};

// Every whole hour since tick_ms: +2000 gold per point held for the whole hour, less the upkeep of
// the troops at those points (as in villages: floor((army - 1) / 150) x 360 above 150); the treasury
// never goes below 0 and nobody deserts.
AllianceTick tick_alliance(std::int64_t treasury, std::int64_t tick_ms,
                           const std::vector<PointIncome>& points, std::int64_t now_ms);

}  // namespace kvs
