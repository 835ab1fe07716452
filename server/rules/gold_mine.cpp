#include "server/rules/gold_mine.hpp"

#include "server/rules/population.hpp"

namespace kvs {

void fill_gold_mine(VillageRecord& v, std::int64_t now_ms) {
    // A full mine waits for its collect, which restarts its clock.
    if (v.goldmine >= kGoldMineCapacity) return;
    // At least one gold a step, so this runs at most 5400 times however long the player was away.
    std::int64_t steps = 0;
    while (v.mine_ms + (steps + 1) * kGoldMineStepMs <= now_ms) {
        ++steps;
        v.goldmine = proto::gold_mine_step(v.goldmine, population_at(v, v.mine_ms + steps * kGoldMineStepMs));
        if (v.goldmine >= kGoldMineCapacity) {
            v.goldmine = kGoldMineCapacity;
            return;
        }
    }
    v.mine_ms += steps * kGoldMineStepMs;
}

std::int64_t collect_gold_mine(VillageRecord& v, std::int64_t now_ms) {
    fill_gold_mine(v, now_ms);
    std::int64_t gold = v.goldmine;
    v.gold += gold;
    v.goldmine = 0;
    v.mine_ms = now_ms;
    return gold;
}

}  // namespace kvs
