/*
 * Turns stored players and alliances into ranked reply text. Players pass through rank_players,
 * which filters and sorts, and then ranking_reply, which numbers lines by position and so relies
 * on that order. Alliances are summed up one at a time by alliance_standing and sorted only when
 * their reply is built. Both paths value villages with empire_points.
 */
#include "server/rules/rankings.hpp"

#include <algorithm>
#include <tuple>

#include "protocol/base64.hpp"
#include "server/rules/validate.hpp"

namespace kvs {

namespace {

constexpr int kPageLines = 20;

std::string line(std::size_t rank, const RankLine& l) {
    return std::to_string(rank) + "-" + proto::base64_encode(l.name) + "-" + std::to_string(l.points) + "-" +
           l.country + "|";
}

}  // namespace

std::int64_t empire_points(const std::vector<EmpireVillage>& villages) {
    std::int64_t sum = 0;
    for (const EmpireVillage& v : villages) {
        // Pop 100, sp 50, 2 houses, tower 3, a wall of 1, level 0 and a slot give 100 + 50 + 200 +
        // 1000 + 300 + 0 + 1000 = 2650.
        sum += v.pop + v.sp + 100 * v.house + 500 * (v.tower - 1) + (v.wall == 1 ? 300 : 0) +
               50 * std::max<std::int64_t>(0, v.level) + (v.slotted ? 1000 : 0);
    }
    return sum;
}

std::vector<RankLine> rank_players(const std::vector<RankedPlayer>& players, bool by_empire) {
    std::vector<RankLine> out;
    out.reserve(players.size());
    for (const RankedPlayer& p : players) {
        // Skipped before ranking, so unnamed players leave no gaps in the ranks.
        if (p.name.empty()) continue;
        const std::int64_t pts = by_empire ? empire_points(p.villages) : p.score;
        out.push_back({p.pid, p.name, p.country, std::max<std::int64_t>(0, pts)});
    }
    std::sort(out.begin(), out.end(), [](const RankLine& a, const RankLine& b) {
        // Points are swapped between the sides to sort downward, while name and pid sort upward;
        // pid settles equal names.
        return std::tie(b.points, a.name, a.pid) < std::tie(a.points, b.name, b.pid);
    });
    return out;
}

std::string ranking_reply(const std::vector<RankLine>& ranked, int lines, std::string_view own_pid) {
    if (ranked.empty()) return "0";
    std::string out;
    const std::size_t shown = std::min(ranked.size(), static_cast<std::size_t>(lines));
    for (std::size_t i = 0; i < shown; ++i) out += line(i + 1, ranked[i]);
    if (lines == kPageLines && !own_pid.empty()) {
        for (std::size_t i = shown; i < ranked.size(); ++i)
            if (ranked[i].pid == own_pid) out += line(i + 1, ranked[i]);
    }
    return out;
}

int ranking_lines(std::string_view no_lines) {
    auto n = whole_in(no_lines, -1'000'000'000, 1'000'000'000);
    if (!n) return kDefaultRankingLines;
    // "0" gives 1 and "999" gives 50, but a number outside the range above counts as none and
    // gives 20.
    return static_cast<int>(std::clamp<std::int64_t>(*n, 1, kMaxRankingLines));
}

AllianceStanding alliance_standing(const AllianceRecord& a, const std::vector<RankedPlayer>& members,
                                   const std::vector<HeldRallyPoint>& points) {
    AllianceStanding s{a.id, a.name, a.colour, 0, 0};
    for (const RankedPlayer& m : members) {
        // Clamped per member, so one negative score cannot lower what the others bring.
        s.military += std::max<std::int64_t>(0, m.score);
        s.net_worth += empire_points(m.villages);
    }
    for (const HeldRallyPoint& p : points) s.military += std::max<std::int64_t>(0, p.troops);
    s.net_worth +=
        std::max<std::int64_t>(0, a.treasury) / 100 + 500 * static_cast<std::int64_t>(points.size());
    return s;
}

std::string alliance_ranking_reply(std::vector<AllianceStanding> standings, bool by_net_worth) {
    auto pts = [by_net_worth](const AllianceStanding& s) { return by_net_worth ? s.net_worth : s.military; };
    std::stable_sort(standings.begin(), standings.end(),
                     [&](const AllianceStanding& a, const AllianceStanding& b) {
                         // Equal points must fall through to the id, or the comparison would not
                         // be a valid sort order.
                         return pts(a) != pts(b) ? pts(a) > pts(b) : a.id < b.id;
                     });
    std::string out;
    for (std::size_t i = 0; i < standings.size(); ++i)
        out += std::to_string(i + 1) + "-" + standings[i].name + "-" + std::to_string(pts(standings[i])) +
               "-" + standings[i].colour + "|";
    return out;
}

}  // namespace kvs
