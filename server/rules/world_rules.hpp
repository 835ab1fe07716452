// Small rules of the world map: protection, what a spy sees, castle armies, skeleton houses, rally
// point levels and the server's own ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/world_records.hpp"

namespace kvs {

inline constexpr std::int64_t kProtectedBelowLevel = 12;
inline constexpr std::int64_t kAbandonedAfterMs = 21LL * 86'400'000;

// Map field 4: 1 protected, -1 abandoned, else 0.
int protection_state(std::int64_t main_level, std::int64_t protection_dropped, std::int64_t last_seen_ms,
                     std::int64_t now_ms);
inline bool is_protected(std::int64_t main_level, std::int64_t protection_dropped, std::int64_t last_seen_ms,
                         std::int64_t now_ms) {
    return protection_state(main_level, protection_dropped, last_seen_ms, now_ms) == 1;
}

// The lower bound of the spy's gold bracket: 0, 10000, 50000, 200000 or 500000.
std::int64_t spy_gold(std::int64_t gold);

// A castle's army against a village of this level and spearmen: 10 to 100.
std::int64_t castle_army(std::int64_t level, std::int64_t sp);

// Skeleton houses: a villager back every 120 s up to 250, a skeleton every 300 s up to 20 + 15 R.
inline constexpr std::int64_t kHousePopMax = 250;
inline constexpr std::int64_t kHousePopStepMs = 120'000;
inline constexpr std::int64_t kHouseSkeletonStepMs = 300'000;
std::int64_t house_skeletons_max(int region);
// The house as it stands at now (its stored record is the state at regen_ms).
HouseRecord house_at(const HouseRecord& h, std::int64_t now_ms);
HouseRecord full_house(int region, std::int64_t now_ms);

// 0 unowned, else min(10, 1 + troops div 100).
std::int64_t rally_point_level(const RallyPointRecord& r);

// Ids the server gives its own objects; no player may take one.
std::string house_pid(int region);
std::string castle_pid(int n);
std::string rally_pid(int n);
// The number in SKH<R> (1..4), CASTLE<N> (1..4) or rp<n> (1..16), exact spelling; nullopt otherwise.
std::optional<int> house_of_pid(std::string_view pid);
std::optional<int> rally_of_pid(std::string_view pid);
// Any spelling of a server-made id, in any case.
bool is_server_made_id(std::string_view pid);

std::uint32_t fnv1a32(std::string_view s);

}  // namespace kvs
