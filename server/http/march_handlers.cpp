// Army orders and the march lists: send, recall, settle, and what each side and the map see.
#include "server/http/march_settlement.hpp"
#include "server/http/request_context.hpp"
#include "server/http/village_changes.hpp"
#include "server/rules/march_time.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/world_layout.hpp"
#include "server/rules/world_rules.hpp"

namespace kvs {

namespace {

using proto::Ep;

// Most soldiers one order may send.
constexpr std::int64_t kMaxArmy = 300;
// Marches of all kinds one player may have under way at once.
constexpr int kMaxMarching = 3;
// Once this many marches were sent within the last minute, the next order is refused.
constexpr int kOrdersPerMinute = 20;
constexpr std::int64_t kMinuteMs = 60'000;
constexpr int kMapMarches = 500;
// A defence posted sooner than this after arming was never fought.
constexpr std::int64_t kFightMinMs = 10'000;

const std::string kSent = "sendAttackOK";
const std::string kOneAtATime = "sendAttackNotOK";

std::string n(std::int64_t v) {
    return std::to_string(v);
}

// target_vn changes its meaning with kind: a village number for attack and relocate, the region
// for a house, and -1 for a rally point.
struct Order {
    std::string kind;
    std::string target;
    int target_vn = 0;
    Point to;
};

// Works out what the order is; nullopt when it may not be sent at all.
std::optional<Order> classify(StorageTx& tx, const PlayerRecord& actor, int origin_vn,
                              const std::string& target, const std::string& target_vn, std::int64_t now_ms) {
    // A village number of "-1" marks a rally point. It must be tested before the parse below,
    // whose range starts at 1. A player without an alliance can neither attack nor reinforce one.
    if (target_vn == "-1") {
        auto rp = rally_of_pid(target);
        if (!rp || actor.alliance_id <= 0) return std::nullopt;
        auto r = tx.rally_point(*rp);
        if (!r) return std::nullopt;
        // Whoever holds the point now decides the kind. This can change on the way, so
        // settle_rally looks again at arrival.
        return Order{
            r->alliance_id == actor.alliance_id ? "reinforce" : "rally_attack", target, -1, {r->x, r->y}};
    }
    auto vn = whole_in(target_vn, 1, 4);
    if (target == actor.id) {
        // Soldiers can't be moved to the village they start from, nor, by the check below, to one
        // that isn't on the map.
        if (!vn || *vn == origin_vn) return std::nullopt;
        auto v = tx.village(actor.id, static_cast<int>(*vn));
        if (!v || v->slot <= 0) return std::nullopt;
        return Order{"relocate", target, static_cast<int>(*vn), {v->x, v->y}};
    }
    if (auto region = house_of_pid(target)) {
        // The region comes twice, in the house's id and as the village number, and the two must
        // agree.
        if (!vn || *vn != *region) return std::nullopt;
        return Order{"house", target, *region, house_point(*region)};
    }
    if (!vn || is_server_made_id(target)) return std::nullopt;
    auto enemy = tx.player(target);
    auto v = tx.village(target, static_cast<int>(*vn));
    if (!enemy || !v || v->slot <= 0) return std::nullopt;
    // Members of one alliance can't attack each other. The test for an id above 0 keeps two
    // players without an alliance from counting as allies.
    if (actor.alliance_id > 0 && enemy->alliance_id == actor.alliance_id) return std::nullopt;
    // Protection hangs on the level of village 1, whichever village is the target; -1 stands for a
    // player without one.
    auto main = tx.village(target, 1);
    if (is_protected(main ? main->level : -1, enemy->protection_dropped, enemy->last_seen_ms, now_ms))
        return std::nullopt;
    return Order{"attack", target, static_cast<int>(*vn), {v->x, v->y}};
}

Reply send_attack(RequestContext& ctx) {
    auto s = whole_in(ctx.get("attack_army_sp"), 1, kMaxArmy);
    auto origin_vn = whole_in(ctx.get("a_village_nbr"), 1, 4);
    if (!s || !origin_vn) return ctx.refuse();
    // Runs before the order's own transaction, so that soldiers due home can be sent again and a
    // finished attack no longer blocks a new one.
    settle_due(ctx.server.storage, ctx.now_ms, false);
    // Starts as the refusal, so each return false below leaves it standing; only the two return
    // true paths replace it.
    Reply answer = ctx.refuse();
    ctx.server.storage.write([&](StorageTx& tx) {
        auto actor = acting_player(ctx, tx, ctx.get("attacking_pid"));
        if (!actor) return false;
        const int ovn = static_cast<int>(*origin_vn);
        auto origin = effective_village(tx, actor->id, ovn, ctx.now_ms);
        // The village must be on the map, since the march starts from its coordinates, and must
        // hold at least as many soldiers as are sent.
        if (!origin || origin->slot <= 0 || *s > origin->sp) return false;
        auto order =
            classify(tx, *actor, ovn, ctx.get("defending_pid"), ctx.get("d_village_nbr"), ctx.now_ms);
        if (!order) return false;
        if (tx.marches_sent_since(actor->id, ctx.now_ms - kMinuteMs) >= kOrdersPerMinute) return false;
        auto marching = tx.marching_of_owner(actor->id);
        bool hostile_marching = false;
        for (const MarchRecord& m : marching) hostile_marching = hostile_marching || is_hostile(m.kind);
        // One hostile march at a time, but reinforcements and relocations may go beside it up to
        // kMaxMarching. Both limits give the same reply.
        if ((is_hostile(order->kind) && hostile_marching) || marching.size() >= kMaxMarching) {
            answer = Reply{kOneAtATime};
            return true;
        }
        // The client takes the soldiers off itself when it reads the answer.
        Adjustment leave;
        leave.sp = -*s;
        change_village(tx, actor->id, ovn, leave, ChangeSort::Mirrored, ctx.now_ms);
        if (order->kind == "attack") {
            auto main = tx.village(actor->id, 1);
            // Attacking another player ends the attacker's own protection. It is dropped only if
            // it still applied, and marches on houses and rally points leave it alone.
            if (is_protected(main ? main->level : -1, actor->protection_dropped, actor->last_seen_ms,
                             ctx.now_ms)) {
                actor->protection_dropped = 1;
                tx.put_player(*actor);
            }
        }
        const Point from{origin->x, origin->y};
        MarchRecord m;
        m.kind = order->kind;
        m.owner_pid = actor->id;
        m.origin_vn = ovn;
        m.ox = from.x, m.oy = from.y, m.tx = order->to.x, m.ty = order->to.y;
        m.target = order->target;
        m.target_vn = order->target_vn;
        m.soldiers = *s;
        m.departed_ms = ctx.now_ms;
        // march_seconds counts in seconds and the clock in milliseconds, so a march of 90 seconds
        // arrives 90,000 after departure.
        m.arrives_ms = ctx.now_ms + 1000 * march_seconds(distance(from, order->to));
        // Due and arrival are the same until the defender's list arms the march; attack_rows then
        // moves the due time later.
        m.due_ms = m.arrives_ms;
        tx.insert_march(m);
        answer = Reply{kSent};
        return true;
    });
    return answer;
}

std::string attack_row(const MarchRecord& m, const std::string& kind, const std::string& name,
                       std::int64_t from, std::int64_t to, std::int64_t left) {
    // Gives eight fields, for example "7|attacking|Lord5|->|40|1|2|90": 40 soldiers from village 1
    // to village 2 with 90 seconds left.
    return n(m.id) + '|' + kind + '|' + name + "|->|" + n(m.soldiers) + '|' + n(from) + '|' + n(to) + '|' +
           n(left);
}

// The actor's list. With arm the first defending row aimed at the current village is armed; without,
// false when such a row still waits for it.
bool attack_rows(StorageTx& tx, const PlayerRecord& actor, std::int64_t now_ms, bool arm, std::string& out) {
    // The read pass in check_attacks may stop halfway and leave rows behind; the write pass then
    // fills the same string from the start.
    out.clear();
    auto add = [&](const std::string& row) {
        if (!out.empty()) out += '~';
        out += row;
    };
    for (const MarchRecord& m : tx.marching_of_owner(actor.id)) {
        std::int64_t left = seconds_left(m.arrives_ms, now_ms);
        // A march with no time left is not listed, even if it hasn't been settled yet.
        if (left <= 0) continue;
        if (m.kind == "relocate") {
            add(attack_row(m, "Relocate", actor.name.empty() ? kUnnamed : actor.name, m.origin_vn,
                           m.target_vn, left));
            continue;
        }
        std::string name;
        if (m.kind == "attack") {
            auto p = tx.player(m.target);
            name = p && !p->name.empty() ? p->name : kUnnamed;
        } else if (m.kind == "house") {
            name = kHouseName;
        } else {
            name = "RP" + n(rally_of_pid(m.target).value_or(0));
        }
        add(attack_row(m, "attacking", name, m.origin_vn, m.target_vn, left));
    }
    bool armed = false;
    const int current = tx.rivals().current_village(actor.id);
    // Each march is copied, not referenced, because arming changes it before it is stored.
    for (MarchRecord m : tx.marching_at(actor.id)) {
        std::int64_t left = seconds_left(m.arrives_ms, now_ms);
        if (left <= 0) continue;
        std::string name = kCastleName;
        std::int64_t from = m.origin_castle;
        if (m.kind == "attack") {
            auto p = tx.player(m.owner_pid);
            name = p && !p->name.empty() ? p->name : kUnnamed;
            from = m.origin_vn;
        }
        // The client arms its defence with the first such row aimed at its current village.
        if (!armed && m.target_vn == current) {
            // Set even when the row was armed earlier, so a second march on the same village isn't
            // armed while the first is still listed.
            armed = true;
            if (m.armed_ms == 0) {
                // The read pass can't store the arming, so it gives up here and check_attacks
                // repeats the work in a write transaction.
                if (!arm) return false;
                m.armed_ms = now_ms;
                // The grace after arrival gives the defender time to fight and report:
                // battle_result takes a result until due_ms, and the server settles the march
                // itself after that.
                m.due_ms = m.arrives_ms + kArmedGraceMs;
                tx.put_march(m);
            }
        }
        add(attack_row(m, "defending", name, from, m.target_vn, left));
    }
    return true;
}

Reply check_attacks(RequestContext& ctx) {
    settle_due(ctx.server.storage, ctx.now_ms, true);
    const std::string& pid = ctx.get("pid");
    std::string out;
    // The main page asks at every visit; most lists arm nothing and are served from a snapshot.
    bool answered = false;
    ctx.server.storage.read([&](StorageTx& tx) {
        auto actor = existing_player_of(ctx, tx, pid);
        // The snapshot is enough only when all three hold: the player exists, is_noted agrees, and
        // no row waits to be armed. Otherwise the write below does the whole job again.
        answered = actor && is_noted(ctx, tx, *actor) && attack_rows(tx, *actor, ctx.now_ms, false, out);
    });
    if (answered) return Reply{out};
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto actor = acting_player(ctx, tx, pid);
        return actor && attack_rows(tx, *actor, ctx.now_ms, true, out);
    });
    return ok ? Reply{out} : ctx.refuse();
}

// A valid id is answered with OK whether or not anything was settled. Calling early does no harm
// to a march, as only one past its due time is touched.
Reply execute_battle(RequestContext& ctx) {
    auto id = whole_in(ctx.get("battleId"), 1, INT64_MAX);
    if (!id) return ctx.refuse();
    bool due = false;
    ctx.server.storage.read([&](StorageTx& tx) {
        auto m = tx.march(*id);
        due = m && m->state == "marching" && m->due_ms <= ctx.now_ms;
    });
    // The march may have been settled since the read above; settle_march must claim it first and
    // does nothing when the claim fails.
    if (due) ctx.server.storage.write([&](StorageTx& tx) { return settle_march(tx, *id, ctx.now_ms); });
    return ok_reply();
}

Reply recall_attack(RequestContext& ctx) {
    auto id = whole_in(ctx.get("battleId"), 1, INT64_MAX);
    if (!id) return ctx.refuse();
    std::string answer = "0";
    ctx.server.storage.write([&](StorageTx& tx) {
        auto actor = key_player(ctx, tx);
        auto m = tx.march(*id);
        if (!actor || !m || m->owner_pid != actor->id) return false;
        // A recall asked again gets "1" once more, but returns before the soldiers and the points
        // are touched a second time.
        if (m->state == "recalled") {
            answer = "1";
            return false;
        }
        // Relocations can't be called back, nor can a march that has reached its arrival time,
        // even if it is still unsettled.
        if (m->kind == "relocate" || m->kind == "castle" || ctx.now_ms >= m->arrives_ms) return false;
        // The claim comes before the refund, so the soldiers can't both return and fight.
        if (!tx.claim_march(m->id, "recalled", "recall", ctx.now_ms)) return false;
        Adjustment back;
        back.sp = m->soldiers;
        // The client puts the soldiers back itself only in the village it shows.
        const ChangeSort sort = m->origin_vn == tx.rivals().current_village(actor->id)
                                    ? ChangeSort::Mirrored
                                    : ChangeSort::ServerOnly;
        change_village(tx, actor->id, m->origin_vn, back, sort, ctx.now_ms);
        // A recall costs one point plus one for each full ten soldiers: 45 soldiers cost 5 points.
        change_score(tx, actor->id, -(m->soldiers / 10 + 1), ChangeSort::Mirrored);
        answer = "1";
        return true;
    });
    return Reply{answer};
}

Reply get_all_attacks(RequestContext& ctx) {
    settle_due(ctx.server.storage, ctx.now_ms, true);
    std::string out;
    ctx.server.storage.read([&](StorageTx& tx) {
        int count = 0;
        // Castle marches are skipped below, so room for one per region is read on top; otherwise
        // they would crowd players' marches out of the list.
        for (const MarchRecord& m : tx.marching(kMapMarches + kRegions)) {
            if (m.kind == "castle") continue;
            if (++count > kMapMarches) break;
            if (!out.empty()) out += '~';
            out += n(m.ox) + '|' + n(m.oy) + '|' + n(m.tx) + '|' + n(m.ty) + '|' + m.kind + '|' +
                   n(seconds_left(m.arrives_ms, ctx.now_ms));
        }
    });
    return Reply{out.empty() ? "0" : out};
}

// Lists one castle's marches as target x, target y, march id and seconds left. An empty list is
// sent as "0".
Reply castle_attacks(RequestContext& ctx, int castle) {
    settle_due(ctx.server.storage, ctx.now_ms, true);
    std::string out;
    ctx.server.storage.read([&](StorageTx& tx) {
        for (const MarchRecord& m : tx.marching_of_castle(castle)) {
            if (!out.empty()) out += '~';
            out += n(m.tx) + '|' + n(m.ty) + '|' + n(m.id) + '|' + n(seconds_left(m.arrives_ms, ctx.now_ms));
        }
    });
    return Reply{out.empty() ? "0" : out};
}

// Takes the defender's own account of a fight. The answer is "1" when the result stands and "-1"
// when it doesn't count.
Reply battle_result(RequestContext& ctx) {
    auto id = whole_in(ctx.get("battleID"), 1, INT64_MAX);
    // Any whole number that fits is accepted here, negative ones too; the losses are clamped
    // below, once the village is known.
    auto pop_lost = whole_in(ctx.get("populationLost"), INT64_MIN, INT64_MAX);
    auto sp_lost = whole_in(ctx.get("spearmenLost"), INT64_MIN, INT64_MAX);
    if (!id || !pop_lost || !sp_lost) return ctx.refuse();
    std::string answer = "-1";
    bool past_due = false;
    ctx.server.storage.write([&](StorageTx& tx) {
        auto actor = key_player(ctx, tx);
        auto m = tx.march(*id);
        if (!actor || !m || (m->kind != "attack" && m->kind != "castle") || m->target != actor->id)
            return false;
        if (m->state != "marching") {
            // A result sent twice is confirmed again without being applied again. If the server
            // settled the march or it was recalled, the answer stays "-1".
            if (m->settled_by == "result") answer = "1";
            return false;
        }
        // Too late to count. The march is only flagged here and settled in a transaction of its
        // own below, since this one ends with false.
        if (ctx.now_ms >= m->due_ms) {
            past_due = true;
            return false;
        }
        // A march that was never armed has no fight to report. One armed at 1,000 ms is accepted
        // from 11,000 ms on.
        if (m->armed_ms == 0 || ctx.now_ms - m->armed_ms < kFightMinMs) return false;
        auto v = effective_village(tx, actor->id, m->target_vn, ctx.now_ms);
        if (!v) return false;
        // Losses stay between 0 and what the village holds: with 30 spearmen, a reported 45 counts
        // as 30 and -5 as 0.
        const std::int64_t pl = std::clamp<std::int64_t>(*pop_lost, 0, v->pop);
        const std::int64_t sl = std::clamp<std::int64_t>(*sp_lost, 0, v->sp);
        if (!settle_by_result(tx, *m, pl, sl, ctx.now_ms)) return false;
        answer = "1";
        return true;
    });
    if (past_due) ctx.server.storage.write([&](StorageTx& tx) { return settle_march(tx, *id, ctx.now_ms); });
    return Reply{answer};
}

}  // namespace

void add_march_handlers(HandlerTable& t) {
    t[Ep::sendAttack] = send_attack;
    t[Ep::checkAttacks] = check_attacks;
    t[Ep::executeBattle] = execute_battle;
    t[Ep::recallAttack] = recall_attack;
    t[Ep::getAllAttacks] = get_all_attacks;
    // The four castle endpoints differ only in the castle number, which each lambda fixes.
    t[Ep::getCastle1Attacks] = [](RequestContext& ctx) { return castle_attacks(ctx, 1); };
    t[Ep::getCastle2Attacks] = [](RequestContext& ctx) { return castle_attacks(ctx, 2); };
    t[Ep::getCastle3Attacks] = [](RequestContext& ctx) { return castle_attacks(ctx, 3); };
    t[Ep::getCastle4Attacks] = [](RequestContext& ctx) { return castle_attacks(ctx, 4); };
    t[Ep::battleResult] = battle_result;
}

}  // namespace kvs
