/*
 * Decides which player a request may act as, from the caller's key and the id it names.
 * existing_player_of only looks up; acting_player also notes the key's current player and the time
 * it was seen; act_as can besides create and bind a player for an unused id. key_player reads that
 * noted player back for requests that name none. They all run inside the caller's transaction,
 * which must be a write one wherever something is noted or created.
 */
#include "server/http/request_context.hpp"

#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"
#include "server/rules/world_rules.hpp"

namespace kvs {

// Returns a reference even for a missing key, so handlers can hold it without a copy as long as
// the form is left unchanged.
const std::string& RequestContext::get(const std::string& k) const {
    static const std::string empty;
    auto it = form.find(k);
    return it == form.end() ? empty : it->second;
}

std::optional<PlayerRecord> existing_player_of(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    if (!ctx.keyed() || !valid_player_id(pid)) return std::nullopt;
    auto p = tx.player(pid);
    // An unknown id and one held by other keys give the same nullopt; taken_by_others tells them
    // apart.
    if (!p || !tx.key_owns(ctx.key.hash, pid)) return std::nullopt;
    return p;
}

namespace {

// Seen is kept to the hour: enough for abandonment and castle targets, and no write per request.
constexpr std::int64_t kSeenStepMs = 3'600'000;

void note_player(RequestContext& ctx, StorageTx& tx, PlayerRecord& p) {
    if (tx.rivals().current_pid_of_key(ctx.key.hash) != p.id)
        tx.rivals().set_current_pid_of_key(ctx.key.hash, p.id);
    // A player last noted at 10:00 is not written again at 10:59, but is at 11:00.
    if (ctx.now_ms - p.last_seen_ms >= kSeenStepMs) {
        p.last_seen_ms = ctx.now_ms;
        tx.put_player(p);
    }
}

}  // namespace

// Mirrors the two conditions of note_player and has to change with them, or a reader would skip a
// write that is due.
bool is_noted(RequestContext& ctx, StorageTx& tx, const PlayerRecord& p) {
    return ctx.now_ms - p.last_seen_ms < kSeenStepMs && tx.rivals().current_pid_of_key(ctx.key.hash) == p.id;
}

std::optional<PlayerRecord> acting_player(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    auto p = existing_player_of(ctx, tx, pid);
    if (p) note_player(ctx, tx, *p);
    return p;
}

std::optional<PlayerRecord> key_player(RequestContext& ctx, StorageTx& tx) {
    if (!ctx.keyed()) return std::nullopt;
    std::string pid = tx.rivals().current_pid_of_key(ctx.key.hash);
    // The noted player counts only while the key still holds it; otherwise the key's last player
    // is taken.
    if (pid.empty() || !tx.key_owns(ctx.key.hash, pid)) pid = tx.last_player_of_key(ctx.key.hash);
    if (pid.empty()) return std::nullopt;
    return tx.player(pid);
}

std::optional<PlayerRecord> act_as(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    if (!ctx.keyed() || !valid_player_id(pid)) return std::nullopt;
    if (auto p = tx.player(pid)) {
        // An existing player is settled here, before the limits below, which apply to new ids
        // only.
        if (!tx.key_owns(ctx.key.hash, pid)) return std::nullopt;
        note_player(ctx, tx, *p);
        return p;
    }
    // The map and the battle list name the server's own objects with these ids.
    if (is_server_made_id(pid)) return std::nullopt;
    const ServerConfig& cfg = ctx.server.cfg;
    // Checked before the new player is added: with a limit of 3 the third is still created and the
    // fourth refused.
    if (tx.players_of_key(ctx.key.hash) >= cfg.max_players_per_key) return std::nullopt;
    // Fresh keys cost nothing, so one address may not claim ids in bulk either.
    if (tx.new_players_from(ctx.peer, ctx.now_ms - kNewPlayerWindowMs + 1) >= cfg.max_new_players_per_address)
        return std::nullopt;
    // Comes after every refusal, so a refused claim does not use up the address's allowance.
    tx.note_new_player(ctx.peer, ctx.now_ms);
    PlayerRecord p;
    p.id = std::string(pid);
    p.created_ms = ctx.now_ms;
    p.last_seen_ms = ctx.now_ms;
    tx.put_player(p);
    tx.put_village(default_village(p.id, 1, ctx.now_ms));
    tx.bind_key(ctx.key.hash, pid, ctx.now_ms);
    // Set directly, because last_seen_ms is already now and note_player would have nothing else to
    // write.
    tx.rivals().set_current_pid_of_key(ctx.key.hash, pid);
    return p;
}

bool taken_by_others(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    return ctx.keyed() && valid_player_id(pid) && tx.player(pid) && !tx.key_owns(ctx.key.hash, pid);
}

Reply taken_reply() {
    return Reply{std::string(proto::kTakenRefusal)};
}

Reply ok_reply() {
    return Reply{R"({"resp":"OK"})"};
}

std::string compact_json(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kvs
