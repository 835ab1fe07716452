// Village uploads and downloads, and the daily chest.
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "server/http/march_settlement.hpp"
#include "server/http/request_context.hpp"
#include "server/rules/daily_reward.hpp"
#include "server/rules/gold_mine.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"
#include "server/rules/village_upload.hpp"

namespace kvs {

namespace {

using proto::Ep;

int village_of(Ep id) {
    switch (id) {
        case Ep::sendVillage2Info:
            return 2;
        case Ep::sendVillage3Info:
            return 3;
        case Ep::sendVillage4Info:
            return 4;
        default:
            return 1;
    }
}

Reply send_village_info(RequestContext& ctx) {
    const int vn = village_of(ctx.ep.id);
    auto u = parse_village_upload(vn, ctx.form);
    if (!u) return ctx.refuse();
    // For the flag in the rankings; behind a router the client's own echo of its address tells.
    const std::string country =
        vn == 1 ? ctx.server.rivals->countries(ctx.server.cfg).country_of(ctx.peer, u->ip) : std::string();
    bool ok = ctx.server.storage.write_own(u->pid, [&](StorageTx& tx) {
        auto p = act_as(ctx, tx, u->pid);
        if (!p) return false;
        auto v = tx.village(u->pid, vn);
        if (!v) return false;  // a village the player does not own
        // What the server counted since the last download is news to the client: it goes on top.
        Adjustment counted = settle_village(*v, ctx.now_ms);
        tx.add_pending(u->pid, vn, counted);
        Adjustment pending = tx.pending(u->pid, vn);
        // Built before the client applied its latest download: what that download folded is missing.
        if (ctx.ledger_mark) pending += tx.folded_after(u->pid, vn, *ctx.ledger_mark);
        const PlayerRecord before = *p;
        apply_village_upload(*u, pending, *v, *p, ctx.now_ms);
        tx.put_village(*v);
        if (!(*p == before)) tx.put_player(*p);
        if (vn == 1) tx.rivals().set_country(u->pid, country);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

// Built by appending: a download is the commonest reply, and a JSON tree per reply costs more than
// the rest of its answer. The name goes through the JSON writer for its escapes.
std::string download_json(const PlayerRecord& p, const VillageRecord& v, int villages, std::int64_t dr,
                          std::int64_t upkeep, std::int64_t ledger) {
    std::string out;
    out.reserve(320 + p.name.size());
    out += R"({"resp":"OK","name":)";
    out += compact_json(p.name);
    const std::pair<const char*, std::int64_t> fields[] = {
        {"arrows", p.arrows},
        {"shield", p.shield},
        {"bow", p.bow},
        {"pop", v.pop},
        {"score", p.score},
        {"gold", v.gold},
        {"sp", v.sp},
        {"goldmine", v.goldmine},
        {"towerlevel", v.tower},
        {"wall", v.wall},
        {"pitch", v.pitch},
        {"house", v.house},
        {"x", v.x},
        {"y", v.y},
        {"villages", villages},
        {"allianceId", p.alliance_id},
        {"level", v.level},
        {"dr", dr},
        {"upkeep", upkeep},
        // The client sends it back with its uploads (header X-Korvandel-Ledger).
        {"lg", ledger}};
    char num[24];
    for (const auto& [key, value] : fields) {
        out += ",\"";
        out += key;
        out += "\":";
        auto [end, ec] = std::to_chars(num, num + sizeof num, value);
        out.append(num, end);
    }
    out += '}';
    return out;
}

// The download's work on one snapshot; true when it changed nothing that must be stored.
struct Download {
    PlayerRecord player;
    VillageRecord village;
    Adjustment seen;
    std::int64_t dr = 0;
    bool unchanged = false;
};

// Seen is kept to the hour, so most downloads stay reads.
constexpr std::int64_t kSeenStepMs = 3'600'000;

Download prepare_download(const PlayerRecord& p, const VillageRecord& v, const Adjustment& pending,
                          const Adjustment& pending_score, bool collect, std::int64_t now_ms) {
    Download d{p, v, pending};
    d.seen += settle_village(d.village, now_ms);
    // -1 asks for the mine; a repeat finds it empty.
    if (collect) collect_gold_mine(d.village, now_ms);
    note_day_played(d.player, now_ms);
    d.dr = daily_multiplier(d.player, d.village.level, now_ms);
    if (now_ms - d.player.last_seen_ms >= kSeenStepMs) d.player.last_seen_ms = now_ms;
    d.player.dl_score = d.player.score;
    d.village.dl_gold = d.village.gold;
    d.village.dl_popsp = d.village.pop + d.village.sp;
    d.unchanged = pending.empty() && pending_score.empty() && d.player == p && d.village == v;
    return d;
}

Reply get_player_village(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    auto pvn = whole_in(ctx.get("pvn"), 1, 4);
    auto collect = whole_in(ctx.get("collect"), -1, kMaxCount);
    if (!pvn || !collect) return ctx.refuse();
    const int vn = static_cast<int>(*pvn);
    std::string body;
    // Most downloads find nothing new to count: answer those from a snapshot without the write lock.
    bool answered = false;
    bool due = false;
    ctx.server.storage.read_retryable([&](StorageTx& tx) {
        // Battles that are due change what the village holds: settled first, then the write below.
        if (tx.any_due(ctx.now_ms)) {
            due = true;
            return;
        }
        auto p = existing_player_of(ctx, tx, pid);
        if (!p) return;
        auto v = tx.village(pid, vn);
        if (!v) return;
        if (tx.rivals().current_pid_of_key(ctx.key.hash) != pid) return;
        Download d =
            prepare_download(*p, *v, tx.pending(pid, vn), tx.pending(pid, 0), *collect == -1, ctx.now_ms);
        // The downloaded village becomes the one donations and withdrawals go to.
        if (!d.unchanged || tx.rivals().current_village(pid) != vn) return;
        body = download_json(d.player, d.village, tx.villages_on_map(pid), d.dr, d.seen.upkeep,
                             tx.ledger_mark());
        answered = true;
    });
    if (answered) return Reply{body};
    if (due) settle_due(ctx.server.storage, ctx.now_ms, false);
    bool taken = false;
    bool ok = ctx.server.storage.write_own(pid, [&](StorageTx& tx) {
        taken = false;
        // An unknown player starts here with the default village, level -1: the training.
        auto p = act_as(ctx, tx, pid);
        if (!p) {
            taken = taken_by_others(ctx, tx, pid);
            return false;
        }
        auto v = tx.village(pid, vn);
        if (!v) return false;
        Adjustment pending = tx.pending(pid, vn);
        Adjustment pending_score = tx.pending(pid, 0);
        Download d = prepare_download(*p, *v, pending, pending_score, *collect == -1, ctx.now_ms);
        if (!(d.village == *v)) tx.put_village(d.village);
        if (!(d.player == *p)) tx.put_player(d.player);
        if (!pending.empty()) tx.clear_pending(pid, vn, ctx.now_ms);
        if (!pending_score.empty()) tx.clear_pending(pid, 0, ctx.now_ms);
        tx.rivals().set_current_village(pid, vn);
        body = download_json(d.player, d.village, tx.villages_on_map(pid), d.dr, d.seen.upkeep,
                             tx.ledger_mark());
        return true;
    });
    if (taken) return taken_reply();
    return ok ? Reply{body} : ctx.refuse();
}

Reply update_daily_reward(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    bool ok = ctx.server.storage.write_own(pid, [&](StorageTx& tx) {
        auto p = act_as(ctx, tx, pid);
        if (!p) return false;
        take_daily_chest(*p, ctx.now_ms);
        tx.put_player(*p);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

}  // namespace

void add_village_handlers(HandlerTable& t) {
    for (Ep e : {Ep::sendVillage1Info, Ep::sendVillage2Info, Ep::sendVillage3Info, Ep::sendVillage4Info})
        t[e] = send_village_info;
    t[Ep::getPlayerVillage] = get_player_village;
    t[Ep::updateDailyReward] = update_daily_reward;
}

}  // namespace kvs
