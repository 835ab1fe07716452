/*
 * Applies the server's changes to stored villages and scores inside the caller's transaction. A
 * village is settled to the given time, then changed within its limits and stored; pending takes
 * what the client has yet to hear of.
 */
#include "server/http/village_changes.hpp"

#include <algorithm>

#include "server/rules/village_settle.hpp"
#include "server/rules/village_upload.hpp"

namespace kvs {

std::optional<Adjustment> change_village(StorageTx& tx, std::string_view pid, int vn, Adjustment delta,
                                         ChangeSort sort, std::int64_t now_ms) {
    auto v = tx.village(pid, vn);
    if (!v) return std::nullopt;
    // What settling counted is news to the client whatever the sort, so it is booked even for a
    // mirrored change.
    tx.add_pending(pid, vn, settle_village(*v, now_ms));
    const VillageRecord before = *v;
    Adjustment applied;
    // With 30 spearmen stored, a delta of -50 is applied as -30.
    applied.sp = std::max(-v->sp, delta.sp);
    applied.pop = std::max(-v->pop, delta.pop);
    // If gold is already negative, a deduction is applied as 0.
    applied.gold = delta.gold < 0 ? std::max(-std::max<std::int64_t>(0, v->gold), delta.gold) : delta.gold;
    v->sp = std::min(kMaxCount, v->sp + applied.sp);
    v->pop = std::min(kMaxCount, v->pop + applied.pop);
    v->gold = std::min(kMaxGold, v->gold + applied.gold);
    restart_idle_clocks(before, *v, now_ms);
    tx.put_village(*v);
    if (sort == ChangeSort::ServerOnly) tx.add_pending(pid, vn, applied);
    return applied;
}

void change_score(StorageTx& tx, std::string_view pid, std::int64_t delta, ChangeSort sort) {
    if (delta == 0) return;
    auto p = tx.player(pid);
    if (!p) return;
    p->score += delta;
    tx.put_player(*p);
    if (sort == ChangeSort::ServerOnly) {
        Adjustment a;
        a.score = delta;
        // Score belongs to no single village, so it waits under number 0.
        tx.add_pending(pid, 0, a);
    }
}

std::optional<VillageRecord> effective_village(StorageTx& tx, std::string_view pid, int vn,
                                               std::int64_t now_ms) {
    auto v = tx.village(pid, vn);
    if (v) settle_village(*v, now_ms);
    return v;
}

}  // namespace kvs
