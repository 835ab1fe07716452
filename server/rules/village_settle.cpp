/*
 * Advances a village record in place to the given moment, reports what the owner's client still
 * has to learn, and restarts clocks that a later edit sets going again.
 */
#include "server/rules/village_settle.hpp"

#include "server/rules/gold_mine.hpp"
#include "server/rules/population.hpp"
#include "server/rules/upkeep.hpp"

namespace kvs {

Adjustment settle_village(VillageRecord& v, std::int64_t now_ms) {
    // The mine first: each of its steps counts the villagers of its own moment.
    fill_gold_mine(v, now_ms);
    Adjustment a;
    a.pop = grow_population(v, now_ms);
    std::int64_t upkeep = take_upkeep(v, now_ms);
    // The upkeep is reported twice: an upkeep of 30 gives gold -30 and upkeep 30.
    a.gold = -upkeep;
    a.upkeep = upkeep;
    return a;
}

void restart_idle_clocks(const VillageRecord& before, VillageRecord& v, std::int64_t now_ms) {
    // `before` decides, not `v`: after the edit the cap may already be higher and the standstill
    // no longer visible.
    if (before.pop >= population_cap(before.house)) v.pop_ms = now_ms;
    if (upkeep_per_hour(before.sp) == 0) v.upkeep_ms = now_ms;
}

VillageRecord default_village(std::string player_id, int vn, std::int64_t now_ms) {
    VillageRecord v;
    v.player_id = std::move(player_id);
    v.vn = vn;
    v.mine_ms = v.pop_ms = v.upkeep_ms = v.updated_ms = now_ms;
    return v;
}

}  // namespace kvs
