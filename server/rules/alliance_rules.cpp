/*
 * Works out the alliance rules from plain numbers and stores nothing: joining, throwing out, the
 * price of places, withdrawals and the treasury over time. The last is the intricate one: it takes
 * the whole hours since the last tick and splits them where points begin to pay.
 */
#include "server/rules/alliance_rules.hpp"

#include <algorithm>

#include "server/rules/upkeep.hpp"

namespace kvs {

bool may_ask_to_join(bool in_alliance, std::int64_t level, std::int64_t members, std::int64_t places) {
    return !in_alliance && level >= kJoinLevel && members < places;
}

// A lower number ranks higher: 1 may throw out anyone from 2 on, 2 anyone from 3 on.
bool may_throw_out(std::int64_t actor_position, std::int64_t p, std::int64_t members) {
    return (actor_position == 1 || actor_position == 2) && p >= 2 && p <= members && p > actor_position;
}

// Gives each old position its new one, 0 for the member who leaves: 4 members with 2 leaving give
// 1, 0, 2, 3.
std::vector<std::int64_t> close_up(std::int64_t members, std::int64_t leaving) {
    std::vector<std::int64_t> out;
    for (std::int64_t p = 1; p <= members; ++p) out.push_back(p < leaving ? p : p == leaving ? 0 : p - 1);
    return out;
}

// Grows with the square: 1 place costs nothing, 5 places cost 16 units.
std::int64_t place_cost(std::int64_t places) {
    return (places - 1) * (places - 1) * kPlaceCostUnit;
}

// Exactly 200,000 still costs 10 percent and exactly 100,000 costs 20.
int withdrawal_penalty(std::int64_t net_donation) {
    if (net_donation > 200'000) return 0;
    if (net_donation > 100'000) return 10;
    if (net_donation >= 0) return 20;
    return 50;
}

// The penalty rounds down: 99 gold at 10 percent loses 9 and leaves 90.
std::int64_t withdrawal_net(std::int64_t gold, int penalty_percent) {
    return gold - gold * penalty_percent / 100;
}

std::string withdrawal_message(std::int64_t net, int penalty_percent) {
    std::string m = "You received " + std::to_string(net) + " Gold";
    if (penalty_percent > 0) m += " (" + std::to_string(penalty_percent) + "% penalty)";
    return m + ".";
}

AllianceTick tick_alliance(std::int64_t treasury, std::int64_t tick_ms,
                           const std::vector<PointIncome>& points, std::int64_t now_ms) {
    AllianceTick t{treasury, tick_ms, std::vector<std::int64_t>(points.size(), 0)};
    if (now_ms < tick_ms) return t;
    const std::int64_t hours = (now_ms - tick_ms) / kTickMs;
    // Moves by whole hours only: after two and a half, the half is left for the next call.
    t.tick_ms = tick_ms + hours * kTickMs;
    // The hour a point starts paying: the first that begins at or after its capture.
    std::vector<std::int64_t> starts;
    for (const PointIncome& p : points) {
        // Rounded up, so a capture 1 ms after the tick pays from hour 1. The cap at hours makes a
        // later capture pay nothing this time.
        std::int64_t late = std::max<std::int64_t>(0, p.income_ms - tick_ms);
        starts.push_back(std::min(hours, (late + kTickMs - 1) / kTickMs));
    }
    // Starts of 0 and 3 within 5 hours give bounds 0, 3, 5: stretches of 3 and 2 hours.
    std::vector<std::int64_t> bounds = starts;
    bounds.push_back(0);
    bounds.push_back(hours);
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    // Between two bounds the same points pay, so the treasury moves one way and its floor at 0 can be
    // taken once for the stretch instead of hour by hour.
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        std::int64_t paying = 0, army = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (starts[i] <= bounds[b]) ++paying, army += std::max<std::int64_t>(0, points[i].troops);
        const std::int64_t len = bounds[b + 1] - bounds[b];
        const std::int64_t delta = paying * kPointIncome - upkeep_per_hour(army);
        // From 25 at -10 an hour, 3 hours end at 0, just as 15, 5, 0 would hour by hour.
        t.treasury = std::max<std::int64_t>(0, t.treasury + len * delta);
    }
    // A point's own count is its full income, with no upkeep taken off.
    for (std::size_t i = 0; i < points.size(); ++i) t.gold_added[i] = (hours - starts[i]) * kPointIncome;
    return t;
}

}  // namespace kvs
