// The player rankings (Military and Empire Points) and the two alliance rankings, from a snapshot kept
// a minute, so ten thousand players cost one sort a minute.
#include "server/http/request_context.hpp"
#include "server/rules/alliance_clock.hpp"
#include "server/rules/rankings.hpp"

namespace kvs {

namespace {

using proto::Ep;

// Both player rankings and the alliance standings come from one transaction and one list of
// players, so they agree with each other. The flag of rank_players picks the ranking: false for
// military, true for empire.
RankingSnapshot make_snapshot(StorageTx& tx, std::int64_t now_ms) {
    RankingSnapshot s;
    s.computed_ms = now_ms;
    const std::vector<RankedPlayer> players = tx.rivals().ranked_players();
    s.military = rank_players(players, false);
    s.empire = rank_players(players, true);
    for (const AllianceRecord& a : tx.rivals().alliances()) {
        std::vector<RankedPlayer> members;
        // Goes through the whole player list once per alliance, a cost paid for each new snapshot
        // and not for each request.
        for (const RankedPlayer& p : players)
            if (p.alliance_id == a.id) members.push_back(p);
        const std::vector<HeldRallyPoint> points = tx.rivals().rally_points_of(a.id);
        // alliance_at gets the snapshot's own time, so the standings hold for computed_ms. Its
        // result goes only into the snapshot and is not stored here.
        s.alliances.push_back(alliance_standing(alliance_at(a, points, now_ms), members, points));
    }
    return s;
}

// Storage is read only inside the callback, when a new snapshot is wanted. The shared pointer
// keeps a snapshot alive for the request using it, even if a newer one takes its place meanwhile.
std::shared_ptr<const RankingSnapshot> snapshot(RequestContext& ctx) {
    return ctx.server.rivals->rankings(ctx.now_ms, [&] {
        RankingSnapshot s;
        ctx.server.storage.read([&](StorageTx& tx) { s = make_snapshot(tx, ctx.now_ms); });
        return s;
    });
}

// The asker's own line is added only for an id his key holds.
std::string own_pid(RequestContext& ctx) {
    const std::string& pid = ctx.get("playerid");
    bool bound = false;
    ctx.server.storage.read([&](StorageTx& tx) { bound = existing_player_of(ctx, tx, pid).has_value(); });
    return bound ? pid : std::string();
}

Reply military_ranking(RequestContext& ctx) {
    const int lines = ranking_lines(ctx.get("no_lines"));
    // The temporary pointer lives until the whole expression ends, so the list inside it stays
    // valid while the reply is built. own_pid reads storage separately and may accept a player
    // newer than the snapshot, who is then missing from the list.
    return Reply{ranking_reply(snapshot(ctx)->military, lines, own_pid(ctx))};
}

Reply empire_ranking(RequestContext& ctx) {
    const int lines = ranking_lines(ctx.get("no_lines"));
    return Reply{ranking_reply(snapshot(ctx)->empire, lines, own_pid(ctx))};
}

// Looks at neither the key nor a form field, so callers served from the same snapshot get the same
// reply.
Reply alliance_military_ranking(RequestContext& ctx) {
    return Reply{alliance_ranking_reply(snapshot(ctx)->alliances, false)};
}

Reply alliance_worth_ranking(RequestContext& ctx) {
    return Reply{alliance_ranking_reply(snapshot(ctx)->alliances, true)};
}

}  // namespace

void add_ranking_handlers(HandlerTable& t) {
    t[Ep::getRankingMilitaryPts] = military_ranking;
    t[Ep::getRankingEmpirePts] = empire_ranking;
    t[Ep::getAllianceMilitaryPts] = alliance_military_ranking;
    t[Ep::getAllianceEmpirePts] = alliance_worth_ranking;
}

}  // namespace kvs
