// Battle reports for each side and the realm's battle list.
#include "server/http/march_settlement.hpp"
#include "server/http/request_context.hpp"
#include "server/rules/validate.hpp"

namespace kvs {

namespace {

using proto::Ep;

constexpr int kBattlesPerPage = 10;
// A report served this often counts as seen even when the client never says so.
constexpr std::int64_t kServedAsSeen = 3;

std::string n(std::int64_t v) {
    return std::to_string(v);
}

Reply check_new_battles(RequestContext& ctx) {
    settle_due(ctx.server.storage, ctx.now_ms, false);
    std::string out;
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto actor = acting_player(ctx, tx, ctx.get("playerid"));
        if (!actor) return false;
        auto r = tx.oldest_unseen_report(actor->id);
        if (!r) return true;
        ++r->served_count;
        if (r->served_count >= kServedAsSeen) r->seen_ms = ctx.now_ms;
        tx.put_report(*r);
        out = n(r->battle_id) + "||" + r->text;
        return true;
    });
    return ok ? Reply{out} : ctx.refuse();
}

Reply update_battle_seen(RequestContext& ctx) {
    auto id = whole_in(ctx.get("battleId"), 1, INT64_MAX);
    if (!id) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto actor = acting_player(ctx, tx, ctx.get("pId"));
        if (!actor) return false;
        auto r = tx.report(actor->id, *id);
        if (!r) return false;
        if (r->seen_ms == 0) {
            r->seen_ms = ctx.now_ms;
            tx.put_report(*r);
        }
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

std::string battle_row(const BattleRecord& b) {
    return b.att_name + '|' + n(b.att_village) + '|' + n(b.att_lost) + '|' + b.def_name + '|' +
           n(b.def_village) + '|' + n(b.def_lost) + '|' + n(b.damage) + '|' + b.att_pid + '|' + b.def_pid;
}

Reply get_all_battles(RequestContext& ctx) {
    auto asked = whole_in(ctx.get("pageNbr"), INT64_MIN, INT64_MAX);
    // A page number is only a place in the list: anything odd is the first page.
    const std::int64_t page = std::clamp<std::int64_t>(asked.value_or(1), 1, kBattlesKept);
    settle_due(ctx.server.storage, ctx.now_ms, false);
    std::vector<BattleRecord> rows;
    ctx.server.storage.read([&](StorageTx& tx) {
        rows = tx.battles_page(static_cast<int>((page - 1) * kBattlesPerPage), kBattlesPerPage);
    });
    if (rows.empty()) return Reply{"0"};
    std::string out;
    for (const BattleRecord& b : rows) {
        if (!out.empty()) out += '~';
        out += battle_row(b);
    }
    // The client reads rows in pairs of records: a lone row needs an empty partner.
    if (rows.size() == 1) out += '~';
    return Reply{out};
}

}  // namespace

void add_report_handlers(HandlerTable& t) {
    t[Ep::checkNewBattles] = check_new_battles;
    t[Ep::updateBattleSeen] = update_battle_seen;
    t[Ep::getAllBattles] = get_all_battles;
}

}  // namespace kvs
