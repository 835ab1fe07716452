// Wars between alliances: the list and the declaration.
#include "server/http/request_context.hpp"
#include "server/rules/alliance_clock.hpp"
#include "server/rules/alliance_rules.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/war_rules.hpp"

namespace kvs {

namespace {

using proto::Ep;

// A write although it only answers a list: advancing the alliances pays ended wars and counts
// income, and the list is made from the state after that.
Reply get_wars(RequestContext& ctx) {
    std::string body;
    ctx.server.storage.write([&](StorageTx& tx) {
        advance_alliances(tx.rivals(), ctx.now_ms);
        body = war_list(tx.rivals(), ctx.now_ms);
        return true;
    });
    return Reply{body};
}

// Counts a war on either side, attacker or defender, and in each phase before Finished.
bool in_unfinished_war(RivalsTx& r, std::int64_t alliance_id, std::int64_t now_ms) {
    for (const WarRecord& w : r.wars())
        if ((w.att == alliance_id || w.def == alliance_id) && war_phase(w, now_ms) != WarPhase::Finished)
            return true;
    return false;
}

Reply declare_war(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    auto target = whole_in(ctx.get("id_alliance_def"), 1, kAllianceCount);
    if (!target) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        RivalsTx& r = tx.rivals();
        // Brought up to date first, so the treasury check below sees the income, upkeep and war
        // payments due by now.
        advance_alliances(r, ctx.now_ms);
        if (!acting_player(ctx, tx, pid)) return false;
        auto m = r.member(pid);
        // Only positions 1 and 2 may declare, and not against their own alliance.
        if (!m || m->position > 2 || m->alliance_id == *target) return false;
        for (AllianceRecord a : r.alliances()) {
            if (a.id != m->alliance_id) continue;
            // Both sides must be free of unfinished wars, so a target already at war with a third
            // alliance is refused too.
            if (a.treasury < kWarStake || in_unfinished_war(r, a.id, ctx.now_ms) ||
                in_unfinished_war(r, *target, ctx.now_ms))
                return false;
            // The stake leaves the treasury at the declaration, in the same transaction that adds
            // the war.
            a.treasury -= kWarStake;
            r.put_alliance(a);
            r.add_war(new_war(a.id, *target, ctx.now_ms));
            return true;
        }
        return false;
    });
    return ok ? Reply{"RESULTOK"} : ctx.refuse();
}

}  // namespace

void add_war_handlers(HandlerTable& t) {
    t[Ep::getWars] = get_wars;
    t[Ep::declareWar] = declare_war;
}

}  // namespace kvs
