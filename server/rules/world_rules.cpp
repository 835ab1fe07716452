/*
 * Answers small questions about the world map purely from the values passed in, the current time
 * included. Ids of houses and rally points are built by one function and read back by another;
 * `numbered` does the strict reading, and is_server_made_id puts lower case in front of it.
 */
#include "server/rules/world_rules.hpp"

#include <algorithm>
#include <cctype>

#include "server/rules/validate.hpp"

namespace kvs {

int protection_state(std::int64_t main_level, std::int64_t protection_dropped, std::int64_t last_seen_ms,
                     std::int64_t now_ms) {
    // Tested first, so a player away for 21 days counts as abandoned even below the protected
    // level.
    if (now_ms - last_seen_ms >= kAbandonedAfterMs) return -1;
    return main_level < kProtectedBelowLevel && protection_dropped == 0 ? 1 : 0;
}

std::int64_t spy_gold(std::int64_t gold) {
    // Runs from the highest bracket down, so the first hit is the right one: 75,000 gives 50,000.
    for (std::int64_t b : {500'000, 200'000, 50'000, 10'000})
        if (gold >= b) return b;
    return 0;
}

std::int64_t castle_army(std::int64_t level, std::int64_t sp) {
    // Level 12 with 300 spearmen gives 10 + 12 + 30 = 52. The lower bound matters for level -1,
    // where the sum may be 9.
    return std::clamp<std::int64_t>(10 + level + sp / 10, 10, 100);
}

std::int64_t house_skeletons_max(int region) {
    return 20 + 15 * region;
}

HouseRecord house_at(const HouseRecord& h, std::int64_t now_ms) {
    HouseRecord out = h;
    // A regen_ms later than now_ms counts as no time gone, which keeps the counts from shrinking.
    const std::int64_t gone = std::max<std::int64_t>(0, now_ms - h.regen_ms);
    const int region = h.vid - 1000;
    // Ten minutes bring back 5 villagers and 2 skeletons. The check keeps a count already above
    // its cap from being cut down by min.
    if (out.pop < kHousePopMax) out.pop = std::min(kHousePopMax, out.pop + gone / kHousePopStepMs);
    const std::int64_t cap = house_skeletons_max(region);
    if (out.skeletons < cap) out.skeletons = std::min(cap, out.skeletons + gone / kHouseSkeletonStepMs);
    // regen_ms still holds the old moment: storing this result without moving it would count the
    // same time again.
    return out;
}

HouseRecord full_house(int region, std::int64_t now_ms) {
    return {1000 + region, kHousePopMax, house_skeletons_max(region), now_ms};
}

std::int64_t rally_point_level(const RallyPointRecord& r) {
    if (r.owner_pid.empty()) return 0;
    // An owned point has at least level 1, even without troops; 250 troops give 3, and 900 or more
    // give 10.
    return std::min<std::int64_t>(10, 1 + r.troops / 100);
}

std::string house_pid(int region) {
    return "SKH" + std::to_string(region);
}
std::string castle_pid(int n) {
    return "CASTLE" + std::to_string(n);
}
std::string rally_pid(int n) {
    return "rp" + std::to_string(n);
}

namespace {
std::optional<int> numbered(std::string_view pid, std::string_view prefix, int hi) {
    if (!pid.starts_with(prefix)) return std::nullopt;
    std::string_view rest = pid.substr(prefix.size());
    // Refusing a leading zero leaves one spelling for each number: rp7 passes, rp07 does not.
    if (rest.empty() || rest.front() == '0') return std::nullopt;
    auto n = whole_in(rest, 1, hi);
    if (!n || rest.front() == '-') return std::nullopt;
    return static_cast<int>(*n);
}
}  // namespace

std::optional<int> house_of_pid(std::string_view pid) {
    return numbered(pid, "SKH", 4);
}
std::optional<int> rally_of_pid(std::string_view pid) {
    return numbered(pid, "rp", 16);
}

bool is_server_made_id(std::string_view pid) {
    std::string low(pid);
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    return numbered(low, "skh", 4) || numbered(low, "castle", 4) || numbered(low, "rp", 16);
}

std::uint32_t fnv1a32(std::string_view s) {
    std::uint32_t h = 2166136261u;
    // FNV-1a order: xor, then multiply, wrapping at 32 bits. The unsigned char keeps bytes above
    // 127 from being sign-extended into the hash.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace kvs
