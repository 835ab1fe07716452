/*
 * Counts the hours due for each alliance, either storing the result or returning it as a copy.
 * Both ways share tick_of, so they agree on the arithmetic, but only the storing one pays finished
 * wars.
 */
#include "server/rules/alliance_clock.hpp"

#include "server/rules/alliance_rules.hpp"
#include "server/rules/war_rules.hpp"

namespace kvs {

namespace {

AllianceTick tick_of(const AllianceRecord& a, const std::vector<HeldRallyPoint>& points,
                     std::int64_t now_ms) {
    std::vector<PointIncome> in;
    for (const HeldRallyPoint& p : points) in.push_back({p.income_ms, p.troops});
    return tick_alliance(a.treasury, a.tick_ms, in, now_ms);
}

}  // namespace

void advance_alliances(RivalsTx& tx, std::int64_t now_ms) {
    // Paid before the loop reads the alliances, so the records put back below include the stakes.
    pay_finished_wars(tx, now_ms);
    for (AllianceRecord a : tx.alliances()) {
        // Under one full tick nothing is due, and tick_ms stays put so the time still counts
        // later.
        if (now_ms - a.tick_ms < kTickMs) continue;
        const std::vector<HeldRallyPoint> points = tx.rally_points_of(a.id);
        const AllianceTick t = tick_of(a, points, now_ms);
        // gold_added has one entry per point, in the same order.
        for (std::size_t i = 0; i < points.size(); ++i)
            if (t.gold_added[i] > 0) tx.add_point_gold(points[i].n, t.gold_added[i]);
        a.treasury = t.treasury;
        a.tick_ms = t.tick_ms;
        tx.put_alliance(a);
    }
}

AllianceRecord alliance_at(const AllianceRecord& a, const std::vector<HeldRallyPoint>& points,
                           std::int64_t now_ms) {
    AllianceRecord out = a;
    const AllianceTick t = tick_of(a, points, now_ms);
    out.treasury = t.treasury;
    out.tick_ms = t.tick_ms;
    return out;
}

}  // namespace kvs
