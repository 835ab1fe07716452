// Start-up lookups, help pages, suggestions, usage pings, the score and push registration.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "protocol/base64.hpp"
#include "server/http/request_context.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/village_upload.hpp"

namespace kvs {

namespace {

using proto::Ep;

constexpr std::size_t kMaxQuestion = 200;
constexpr std::int64_t kMinScore = -1'000'000'000;
const char* const kPingFlags[] = {"pranking", "aftervid", "befvid",  "map",
                                  "inbox",    "info",     "battles", "gotov"};

Reply get_url(RequestContext& ctx) {
    nlohmann::ordered_json j;
    j["resp"] = "OK";
    j["kv_url"] = ctx.server.public_url;
    return Reply{compact_json(j)};
}

Reply get_update_id(RequestContext& ctx) {
    if (ctx.get("id") != "version") return ctx.refuse();
    auto answer = ctx.server.versions.answer(ctx.get("value"));
    return answer ? Reply{*answer} : ctx.refuse();
}

Reply get_page(RequestContext& ctx) {
    const HelpPages& pages = ctx.server.pages;
    auto n = whole_in(ctx.get("pageId"), 1, pages.count());
    if (!n) return ctx.refuse();
    int page = static_cast<int>(*n);
    return Reply{pages.page(page) + "|" + std::to_string(pages.count())};
}

Reply send_question(RequestContext& ctx) {
    const std::string &pid = ctx.get("pid"), &name = ctx.get("name"), &text = ctx.get("text");
    if (!valid_warrior_name(name) || !valid_utf8(text) || utf8_length(text) > kMaxQuestion)
        return ctx.refuse();
    // Judged after cleaning: "|~|" would otherwise be stored as nothing at all.
    const std::string cleaned = clean_text(text);
    if (cleaned.find_first_not_of(' ') == std::string::npos) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        if (!act_as(ctx, tx, pid)) return false;
        tx.add_question({pid, name, cleaned, ctx.now_ms});
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

Reply usage_ping(RequestContext& ctx) {
    const std::string& platform = ctx.get("platform");
    if (!valid_warrior_name(ctx.get("name")) || (platform != "Android" && platform != "Windows") ||
        !whole_in(ctx.get("quest"), 0, 1000))
        return ctx.refuse();
    std::vector<std::string_view> set;
    for (const char* f : kPingFlags) {
        auto v = whole_in(ctx.get(f), 0, 1);
        if (!v) return ctx.refuse();
        if (*v == 1) set.push_back(f);
    }
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        if (!act_as(ctx, tx, ctx.get("pid"))) return false;
        for (std::string_view f : set) tx.count_usage(f, 1);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

Reply add_score(RequestContext& ctx) {
    // The name comes as Base64 beside its plain form; both must agree and be a warrior name.
    auto name = proto::base64_decode(ctx.get("name"));
    // Points go below 0 (escaped spearmen, recalls); the rankings show those as 0.
    auto score = whole_in(ctx.get("score"), kMinScore, kMaxGold);
    const std::string& pid = ctx.get("playerid");
    if (!name || name->empty() || !valid_warrior_name(*name) || *name != ctx.get("realname") || !score)
        return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto p = act_as(ctx, tx, pid);
        if (!p) return false;
        p->name = *name;
        // Points the server gave or took since the last download come on top, as with villages.
        Adjustment pending = tx.pending(pid, 0);
        if (ctx.ledger_mark) pending += tx.folded_after(pid, 0, *ctx.ledger_mark);
        p->score = std::clamp(*score + pending.score, kMinScore, kMaxGold);
        tx.put_player(*p);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

// A push id belongs to the first key that registers it; nobody else may re-route it.
bool push_free_for(StorageTx& tx, const std::string& reg_id, const std::string& key_hash,
                   std::optional<PushRecord>& existing) {
    existing = tx.push(reg_id);
    return !existing || existing->key_hash == key_hash;
}

Reply add_push(RequestContext& ctx) {
    const std::string& reg_id = ctx.get("reg_id");
    if (!ctx.keyed() || !valid_push_id(reg_id)) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        std::optional<PushRecord> existing;
        if (!push_free_for(tx, reg_id, ctx.key.hash, existing)) return false;
        PushRecord p = existing.value_or(PushRecord{reg_id, ctx.key.hash, "", "", 0});
        if (p.player_id.empty()) p.player_id = tx.last_player_of_key(ctx.key.hash);
        p.updated_ms = ctx.now_ms;
        tx.put_push(p);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

Reply update_push(RequestContext& ctx) {
    const std::string &reg_id = ctx.get("reg_id"), &name = ctx.get("name"), &pid = ctx.get("playerid");
    if (!valid_push_id(reg_id) || !valid_warrior_name(name)) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        if (!act_as(ctx, tx, pid)) return false;
        std::optional<PushRecord> existing;
        if (!push_free_for(tx, reg_id, ctx.key.hash, existing)) return false;
        tx.put_push({reg_id, ctx.key.hash, pid, name, ctx.now_ms});
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

}  // namespace

void add_info_handlers(HandlerTable& t) {
    t[Ep::getKorvandelURL] = get_url;
    t[Ep::getupdateid] = get_update_id;
    t[Ep::getPage] = get_page;
    t[Ep::sendQuestion] = send_question;
    t[Ep::pBlackbox] = usage_ping;
    t[Ep::addscore] = add_score;
    t[Ep::addpush] = add_push;
    t[Ep::updatepush] = update_push;
    // sendpush.php stays unrouted: nothing in the game calls it, and it would let anyone push to any
    // device. Like every endpoint without rules it gets its refusal.
}

}  // namespace kvs
