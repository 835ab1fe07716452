// The five alliances: the table, joining and leaving, join requests, my alliance, treasury and places.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/http/request_context.hpp"
#include "server/rules/alliance_clock.hpp"
#include "server/rules/alliance_rules.hpp"
#include "server/rules/message_text.hpp"
#include "server/rules/upkeep.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"
#include "server/rules/village_upload.hpp"

namespace kvs {

namespace {

using proto::Ep;

constexpr const char* kNotInAlliance =
    R"({"resp":"OK","myAllianceId":0,"myPosition":0,"alliancePlayerNbr":0,"newPlayerName":"","newPlayerId":""})";

std::optional<AllianceRecord> alliance_of(RivalsTx& r, std::int64_t id) {
    for (const AllianceRecord& a : r.alliances())
        if (a.id == id) return a;
    return std::nullopt;
}

void set_player_alliance(StorageTx& tx, std::string_view pid, std::int64_t id) {
    if (auto p = tx.player(pid); p && p->alliance_id != id) {
        p->alliance_id = id;
        tx.put_player(*p);
    }
}

void add_member(StorageTx& tx, std::string_view pid, std::int64_t alliance_id, std::int64_t position,
                std::int64_t now_ms) {
    tx.rivals().put_member({std::string(pid), "", alliance_id, position, now_ms, 0});
    tx.rivals().close_requests(pid, 0, "dropped");
    set_player_alliance(tx, pid, alliance_id);
}

// Removes the member at `position` and moves the ones below it up.
void remove_at(StorageTx& tx, const std::vector<MemberRecord>& members, std::int64_t position) {
    const std::vector<std::int64_t> moved = close_up(static_cast<std::int64_t>(members.size()), position);
    for (std::size_t i = 0; i < members.size(); ++i) {
        MemberRecord m = members[i];
        if (moved[i] == 0) {
            tx.rivals().remove_member(m.pid);
            set_player_alliance(tx, m.pid, -1);
        } else if (moved[i] != m.position) {
            m.position = moved[i];
            tx.rivals().put_member(m);
        }
    }
}

// Runs fn in a write transaction after the alliances have been brought up to now.
template <class F>
bool alliance_write(RequestContext& ctx, F&& fn) {
    return ctx.server.storage.write([&](StorageTx& tx) {
        advance_alliances(tx.rivals(), ctx.now_ms);
        tx.rivals().expire_requests(ctx.now_ms - kRequestLifeMs);
        return fn(tx);
    });
}

Reply get_all_alliances(RequestContext& ctx) {
    std::string body;
    alliance_write(ctx, [&](StorageTx& tx) {
        RivalsTx& r = tx.rivals();
        std::int64_t own = 0;
        if (acting_player(ctx, tx, ctx.get("pid")))
            if (auto m = r.member(ctx.get("pid"))) own = m->alliance_id;
        for (const AllianceRecord& a : r.alliances()) {
            const std::vector<MemberRecord> members = r.members(a.id);
            if (!body.empty()) body += '~';
            body += std::to_string(a.id) + "|" +
                    std::to_string(
                        std::max<std::int64_t>(0, a.places - static_cast<std::int64_t>(members.size()))) +
                    "|" + std::to_string(a.id == own ? a.treasury : -1);
            for (std::size_t p = 0; p < static_cast<std::size_t>(kMaxPlaces); ++p)
                body += "|" + (p < members.size() ? shown_name(members[p].name) : std::string());
        }
        return true;
    });
    return Reply{body};
}

bool join(RequestContext& ctx, StorageTx& tx, const PlayerRecord& p, std::int64_t alliance_id) {
    RivalsTx& r = tx.rivals();
    auto a = alliance_of(r, alliance_id);
    auto main = tx.village(p.id, 1);
    if (!a || !main) return false;
    const auto members = static_cast<std::int64_t>(r.members(alliance_id).size());
    if (!may_ask_to_join(r.member(p.id).has_value(), main->level, members, a->places)) return false;
    // The first to come to an empty alliance leads it; anyone else asks its leaders.
    if (members == 0) {
        add_member(tx, p.id, alliance_id, 1, ctx.now_ms);
        return true;
    }
    r.close_requests(p.id, 0, "dropped");
    r.add_join_request(p.id, alliance_id, ctx.now_ms);
    return true;
}

bool leave(StorageTx& tx, const PlayerRecord& p, std::int64_t alliance_id) {
    auto m = tx.rivals().member(p.id);
    if (!m || m->alliance_id != alliance_id) return false;
    remove_at(tx, tx.rivals().members(alliance_id), m->position);
    return true;
}

bool throw_out(RequestContext& ctx, StorageTx& tx, std::int64_t alliance_id, std::int64_t position) {
    auto actor = key_player(ctx, tx);
    if (!actor) return false;
    auto m = tx.rivals().member(actor->id);
    if (!m || m->alliance_id != alliance_id) return false;
    const std::vector<MemberRecord> members = tx.rivals().members(alliance_id);
    if (!may_throw_out(m->position, position, static_cast<std::int64_t>(members.size()))) return false;
    remove_at(tx, members, position);
    return true;
}

Reply join_leave_alliance(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    auto alliance_id = whole_in(ctx.get("allianceId"), 1, kAllianceCount);
    auto flag = whole_in(ctx.get("joinLeaveFlag"), -1, 1);
    if (!alliance_id || !flag || *flag == 0) return ctx.refuse();
    bool ok = alliance_write(ctx, [&](StorageTx& tx) {
        if (pid.empty()) {
            auto position = whole_in(ctx.get("position"), 1, kMaxPlaces);
            return *flag == -1 && position && throw_out(ctx, tx, *alliance_id, *position);
        }
        auto p = acting_player(ctx, tx, pid);
        if (!p) return false;
        if (*flag == 1) return join(ctx, tx, *p, *alliance_id);
        return ctx.get("position").empty() && leave(tx, *p, *alliance_id);
    });
    return ok ? ok_reply() : ctx.refuse();
}

Reply get_position_and_new_player(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    std::optional<std::string> body;
    alliance_write(ctx, [&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(pid);
        if (!m) {
            body = kNotInAlliance;
            return true;
        }
        nlohmann::ordered_json j;
        j["resp"] = "OK";
        j["myAllianceId"] = m->alliance_id;
        j["myPosition"] = m->position;
        j["alliancePlayerNbr"] = r.members(m->alliance_id).size();
        std::string name, id;
        if (m->position <= 2) {
            auto pending = r.pending_requests(m->alliance_id, ctx.now_ms - kRequestLifeMs);
            if (!pending.empty()) name = shown_name(pending.front().name), id = pending.front().pid;
        }
        j["newPlayerName"] = name;
        j["newPlayerId"] = id;
        body = compact_json(j);
        return true;
    });
    return body ? Reply{*body} : ctx.refuse();
}

Reply accept_new_player(RequestContext& ctx) {
    const std::string &applicant = ctx.get("pid"), &flag = ctx.get("flag");
    auto alliance_id = whole_in(ctx.get("allianceId"), 1, kAllianceCount);
    if (!alliance_id || (flag != "accept" && flag != "reject")) return ctx.refuse();
    bool ok = alliance_write(ctx, [&](StorageTx& tx) {
        RivalsTx& r = tx.rivals();
        auto actor = key_player(ctx, tx);
        if (!actor) return false;
        auto m = r.member(actor->id);
        if (!m || m->alliance_id != *alliance_id || m->position > 2) return false;
        auto pending = r.pending_requests(*alliance_id, ctx.now_ms - kRequestLifeMs);
        if (std::none_of(pending.begin(), pending.end(),
                         [&](const JoinRequestRecord& q) { return q.pid == applicant; }))
            return false;
        if (flag == "reject") {
            r.close_requests(applicant, *alliance_id, "rejected");
            return true;
        }
        auto a = alliance_of(r, *alliance_id);
        const auto members = static_cast<std::int64_t>(r.members(*alliance_id).size());
        // Without a free place the request waits for one.
        if (!a || members >= std::min(a->places, kMaxPlaces)) return false;
        r.close_requests(applicant, *alliance_id, "accepted");
        add_member(tx, applicant, *alliance_id, members + 1, ctx.now_ms);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

Reply get_my_alliance_info(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    std::optional<std::string> body;
    alliance_write(ctx, [&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(pid);
        auto a = m ? alliance_of(r, m->alliance_id) : std::nullopt;
        if (!a) return false;
        std::vector<std::string> names, gold, army, points;
        for (const MemberRecord& mm : r.members(a->id)) {
            const DonationRecord d = r.donation(mm.pid, a->id);
            names.push_back(shown_name(mm.name));
            gold.push_back(std::to_string(d.net_gold));
            army.push_back(std::to_string(d.army));
        }
        std::int64_t troops = 0;
        for (const HeldRallyPoint& p : r.rally_points_of(a->id)) {
            troops += p.troops;
            points.push_back("RP" + std::to_string(p.n) + "~" + std::to_string(p.gold_generated) + "~" +
                             std::to_string(p.troops));
        }
        nlohmann::ordered_json j;
        j["resp"] = "OK";
        j["allianceName"] = a->name;
        j["cur_avail_places"] = a->places - 1;
        j["allianceGold"] = a->treasury;
        j["allianceArmy"] = troops;
        j["armyUpkeep"] = upkeep_per_hour(troops);
        j["players_lst"] = joined(names, "~");
        j["donations_gold_lst"] = joined(gold, "~");
        j["donations_army_lst"] = joined(army, "~");
        j["rp_lst"] = joined(points, "|");
        body = compact_json(j);
        return true;
    });
    return body ? Reply{*body} : ctx.refuse();
}

// The member's village the client plays now, brought up to the server's time.
std::optional<VillageRecord> current_village(RequestContext& ctx, StorageTx& tx, std::string_view pid) {
    auto v = tx.village(pid, tx.rivals().current_village(pid));
    if (!v) v = tx.village(pid, 1);
    if (!v) return std::nullopt;
    tx.add_pending(pid, v->vn, settle_village(*v, ctx.now_ms));
    return v;
}

Reply donate_gold(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    auto gold = whole_in(ctx.get("gold"), 1, kMaxGold);
    if (!gold) return ctx.refuse();
    bool ok = alliance_write(ctx, [&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(pid);
        auto a = m ? alliance_of(r, m->alliance_id) : std::nullopt;
        auto v = a ? current_village(ctx, tx, pid) : std::nullopt;
        if (!v || v->gold < *gold) return false;
        // The client takes the gold too and uploads it: stored only, nothing pending.
        v->gold -= *gold;
        tx.put_village(*v);
        a->treasury += *gold;
        r.put_alliance(*a);
        r.add_donation(pid, a->id, *gold, 0);
        return true;
    });
    return ok ? Reply{"1"} : ctx.refuse();
}

Reply withdraw_gold(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    auto gold = whole_in(ctx.get("gold"), 1, kMaxWithdrawal);
    if (!gold) return ctx.refuse();
    std::string msg;
    bool ok = alliance_write(ctx, [&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(pid);
        auto a = m ? alliance_of(r, m->alliance_id) : std::nullopt;
        if (!a || a->treasury < *gold) return false;
        auto v = current_village(ctx, tx, pid);
        if (!v) return false;
        const int pct = withdrawal_penalty(r.donation(pid, a->id).net_gold);
        const std::int64_t net = withdrawal_net(*gold, pct);
        a->treasury -= *gold;
        r.put_alliance(*a);
        r.add_donation(pid, a->id, -*gold, 0);
        // The client never adds it: it arrives with the next download, and survives uploads before it.
        const std::int64_t credited = std::min(net, kMaxGold - v->gold);
        v->gold += credited;
        tx.put_village(*v);
        tx.add_pending(pid, v->vn, Adjustment{credited, 0, 0, 0});
        msg = withdrawal_message(net, pct);
        return true;
    });
    if (!ok) return ctx.refuse();
    nlohmann::ordered_json j;
    j["resp"] = "OK";
    j["msg"] = msg;
    return Reply{compact_json(j)};
}

Reply research_alliance_place(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    std::optional<std::string> body;
    alliance_write(ctx, [&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(pid);
        auto a = m ? alliance_of(r, m->alliance_id) : std::nullopt;
        if (!a || m->position > 2) {
            body = "2";
            return true;
        }
        // The price is ours: the client's figure is not read.
        const std::int64_t cost = place_cost(a->places);
        if (a->places >= kMaxPlaces || a->treasury < cost) {
            body = "0";
            return true;
        }
        a->treasury -= cost;
        a->places += 1;
        r.put_alliance(*a);
        body = "1";
        return true;
    });
    return body ? Reply{*body} : ctx.refuse();
}

}  // namespace

void add_alliance_handlers(HandlerTable& t) {
    t[Ep::getAllAlliancesR] = get_all_alliances;
    t[Ep::joinLeaveAlliance] = join_leave_alliance;
    t[Ep::getPositionAndNewPlayer] = get_position_and_new_player;
    t[Ep::acceptNewPlayer] = accept_new_player;
    t[Ep::getMyAllianceInfo] = get_my_alliance_info;
    t[Ep::donateGold] = donate_gold;
    t[Ep::withdrawGold] = withdraw_gold;
    t[Ep::researchAlliancePlace] = research_alliance_place;
}

}  // namespace kvs
