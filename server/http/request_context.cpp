#include "server/http/request_context.hpp"

#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"

namespace kvs {

const std::string& RequestContext::get(const std::string& k) const {
    static const std::string empty;
    auto it = form.find(k);
    return it == form.end() ? empty : it->second;
}

bool act_as(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    if (!ctx.keyed() || !valid_player_id(pid)) return false;
    if (tx.player(pid)) return tx.key_owns(ctx.key.hash, pid);
    if (tx.players_of_key(ctx.key.hash) >= ctx.server.cfg.max_players_per_key) return false;
    PlayerRecord p;
    p.id = std::string(pid);
    p.created_ms = ctx.now_ms;
    tx.put_player(p);
    tx.put_village(default_village(p.id, 1, ctx.now_ms));
    tx.bind_key(ctx.key.hash, pid, ctx.now_ms);
    return true;
}

Reply ok_reply() { return Reply{R"({"resp":"OK"})"}; }

}  // namespace kvs
