#include "server/http/request_context.hpp"

#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"

namespace kvs {

const std::string& RequestContext::get(const std::string& k) const {
    static const std::string empty;
    auto it = form.find(k);
    return it == form.end() ? empty : it->second;
}

std::optional<PlayerRecord> existing_player_of(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    if (!ctx.keyed() || !valid_player_id(pid)) return std::nullopt;
    auto p = tx.player(pid);
    if (!p || !tx.key_owns(ctx.key.hash, pid)) return std::nullopt;
    return p;
}

std::optional<PlayerRecord> acting_player(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    auto p = existing_player_of(ctx, tx, pid);
    if (p) tx.rivals().set_current_pid_of_key(ctx.key.hash, pid);
    return p;
}

std::optional<PlayerRecord> key_player(RequestContext& ctx, StorageTx& tx) {
    if (!ctx.keyed()) return std::nullopt;
    std::string pid = tx.rivals().current_pid_of_key(ctx.key.hash);
    if (pid.empty() || !tx.key_owns(ctx.key.hash, pid)) pid = tx.last_player_of_key(ctx.key.hash);
    if (pid.empty()) return std::nullopt;
    return tx.player(pid);
}

std::optional<PlayerRecord> act_as(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    if (!ctx.keyed() || !valid_player_id(pid)) return std::nullopt;
    if (auto p = tx.player(pid)) {
        if (!tx.key_owns(ctx.key.hash, pid)) return std::nullopt;
        tx.rivals().set_current_pid_of_key(ctx.key.hash, pid);
        return p;
    }
    if (tx.players_of_key(ctx.key.hash) >= ctx.server.cfg.max_players_per_key) return std::nullopt;
    PlayerRecord p;
    p.id = std::string(pid);
    p.created_ms = ctx.now_ms;
    tx.put_player(p);
    tx.put_village(default_village(p.id, 1, ctx.now_ms));
    tx.bind_key(ctx.key.hash, pid, ctx.now_ms);
    tx.rivals().set_current_pid_of_key(ctx.key.hash, pid);
    return p;
}

Reply ok_reply() {
    return Reply{R"({"resp":"OK"})"};
}

std::string compact_json(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kvs
