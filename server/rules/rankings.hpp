// The player and alliance rankings: Empire Points, the order, and the records the rankings screen reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/rivals_storage.hpp"

namespace kvs {

inline constexpr int kDefaultRankingLines = 20;
inline constexpr int kMaxRankingLines = 50;

// Σ villages [pop + sp + 100·house + 500·(tower − 1) + 300·(wall = 1) + 50·max(0, level)] + 1000 per
// village with a map slot.
std::int64_t empire_points(const std::vector<EmpireVillage>& villages);

// One line of a player ranking, in the order of the ranking.
struct RankLine {
    std::string pid;
    std::string name;
    std::string country;
    std::int64_t points = 0;
};

// Named players only; points never below 0; ordered by points (most first), then name, then player id.
std::vector<RankLine> rank_players(const std::vector<RankedPlayer>& players, bool by_empire);

// "<rank>-<Base64 name>-<points>-<cc>|" for the first `lines`; when own_pid is ranked below a
// 20-line page, his own line follows as the 21st. "0" when nobody is ranked.
std::string ranking_reply(const std::vector<RankLine>& ranked, int lines, std::string_view own_pid);

// no_lines as sent: 1..50, 20 when it is no number.
int ranking_lines(std::string_view no_lines);

// An alliance as its ranking sees it.
struct AllianceStanding {
    std::int64_t id = 0;
    std::string name;
    std::string colour;
    std::int64_t military = 0;
    std::int64_t net_worth = 0;
};

// Military: members' Military Points (never below 0) and the troops at its rally points. Net worth:
// members' Empire Points, a hundredth of the treasury and 500 per rally point held.
AllianceStanding alliance_standing(const AllianceRecord& a, const std::vector<RankedPlayer>& members,
                                   const std::vector<HeldRallyPoint>& points);

// All five, "<rank>-<Name>-<points>-<colour>|", most points first, ties by id.
std::string alliance_ranking_reply(std::vector<AllianceStanding> standings, bool by_net_worth);

}  // namespace kvs
