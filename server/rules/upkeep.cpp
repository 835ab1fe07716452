#include "server/rules/upkeep.hpp"

#include <algorithm>

namespace kvs {

std::int64_t take_upkeep(VillageRecord& v, std::int64_t now_ms) {
    std::int64_t rate = upkeep_per_hour(v.sp);
    // A small army owes nothing; its clock stands until the army grows (restart_idle_clocks).
    if (rate == 0 || now_ms < v.upkeep_ms) return 0;
    std::int64_t hours = (now_ms - v.upkeep_ms) / kUpkeepStepMs;
    v.upkeep_ms += hours * kUpkeepStepMs;
    // Capped before multiplying so years away cannot overflow.
    std::int64_t owed = std::min<std::int64_t>(hours, 1'000'000) * rate;
    std::int64_t taken = std::clamp<std::int64_t>(owed, 0, std::max<std::int64_t>(v.gold, 0));
    v.gold -= taken;
    return taken;
}

}  // namespace kvs
