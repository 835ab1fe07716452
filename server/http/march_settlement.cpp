/*
 * Settles marches whose time has come and sends out the castles' own. settle_due looks in a read
 * transaction first and opens a write only when there is work, then passes each due march to
 * settle_march, which picks the settlement by kind. A fight the defender reports goes through
 * settle_by_result instead. Both must claim the march before changing anything, so that its
 * effects happen once. Fights end in record, which stores the battle and its reports and counts
 * the war points.
 */
#include "server/http/march_settlement.hpp"

#include <algorithm>

#include "server/http/village_changes.hpp"
#include "server/rules/alliance_clock.hpp"
#include "server/rules/battle_outcome.hpp"
#include "server/rules/march_time.hpp"
#include "server/rules/war_rules.hpp"
#include "server/rules/world_layout.hpp"
#include "server/rules/world_rules.hpp"

namespace kvs {

namespace {

// Castles pass over players not seen for longer than this.
constexpr std::int64_t kCastleTargetSeenMs = 72LL * 3'600'000;
// A player beaten by a castle is spared by castles for this long.
constexpr std::int64_t kCastleHitRestMs = 24LL * 3'600'000;
// A castle without a target looks again after this long.
constexpr std::int64_t kCastleRetryMs = 60'000;

std::string shown_name(const std::string& name) {
    return name.empty() ? kUnnamed : name;
}

struct Side {
    std::string pid;
    std::string name;
    std::int64_t alliance = -1;
};

Side player_side(StorageTx& tx, const std::string& pid) {
    auto p = tx.player(pid);
    // A player who no longer exists gets the unnamed label and alliance -1, so the fight can still
    // be recorded but earns no war points.
    if (!p) return {pid, kUnnamed, -1};
    return {pid, shown_name(p->name), p->alliance_id};
}

// Points a fight is worth to two alliances at war: the lead decides whether a war counts them.
void war_points(BattleRecord& b, const MarchRecord& m) {
    // Only a fight between two different alliances counts; 0 or less means a side has none.
    if (b.att_alliance <= 0 || b.def_alliance <= 0 || b.att_alliance == b.def_alliance) return;
    // The attacker earns soldiers killed, population taken and a hundredth of the gold: 10, 5 and
    // 250 gold make 17. The defender earns one point per attacker lost.
    b.war_att_points = m.ld + m.lp + m.g / 100;
    b.war_def_points = m.la;
}

// Fills in the march's id, kind and time, so callers needn't. It reads losses and loot from m,
// which must be final by now. An empty report text means that side gets no report.
void record(StorageTx& tx, const MarchRecord& m, BattleRecord b, const std::string& att_report,
            const std::string& def_report, std::int64_t now_ms) {
    b.id = m.id;
    b.settled_ms = now_ms;
    b.kind = m.kind;
    war_points(b, m);
    if (b.war_att_points != 0 || b.war_def_points != 0)
        count_war_damage(tx.rivals(), b.att_alliance, b.def_alliance, {m.la, m.ld, m.lp, m.g}, now_ms);
    tx.put_battle(b);
    if (!att_report.empty()) tx.put_report({b.att_pid, m.id, att_report, now_ms, 0, 0});
    if (!def_report.empty()) tx.put_report({b.def_pid, m.id, def_report, now_ms, 0, 0});
}

std::string join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) {
        // The separator depends on there being text already, so an empty first part would vanish.
        // Callers here begin with a fixed word.
        if (!s.empty()) s += '~';
        s += p;
    }
    return s;
}

std::string num(std::int64_t v) {
    return std::to_string(v);
}

// Survivors go home at once, with the loot.
void bring_home(StorageTx& tx, const MarchRecord& m, std::int64_t survivors, std::int64_t gold,
                std::int64_t now_ms) {
    if (survivors == 0 && gold == 0) return;
    Adjustment a;
    a.sp = survivors;
    a.gold = gold;
    change_village(tx, m.owner_pid, m.origin_vn, a, ChangeSort::ServerOnly, now_ms);
}

void settle_village_fight(StorageTx& tx, MarchRecord& m, std::int64_t now_ms) {
    const bool castle = m.kind == "castle";
    // Without a village the defender keeps its default values, and the march is still settled.
    auto v = effective_village(tx, m.target, m.target_vn, now_ms);
    Defender d;
    if (v) {
        d.soldiers = v->sp;
        d.tower = v->tower;
        d.wall = v->wall;
        d.gold = v->gold;
        d.pop = v->pop;
    }
    d.castle_attack = castle;
    Outcome o = fight(m.soldiers, d);
    m.la = o.la, m.ld = o.ld, m.g = o.g, m.lp = o.lp, m.damage = o.damage;
    Adjustment loss;
    loss.sp = -o.ld;
    loss.pop = -o.lp;
    loss.gold = -o.g;
    if (auto applied = change_village(tx, m.target, m.target_vn, loss, ChangeSort::ServerOnly, now_ms)) {
        // What the village really gave up is what the attacker carries off.
        m.ld = -applied->sp, m.lp = -applied->pop, m.g = -applied->gold;
        // A win shows at least 1 damage: 300 gold and 12 population give 312, and a village with
        // nothing left gives 1.
        if (o.attacker_won) m.damage = std::max<std::int64_t>(1, m.g + m.lp);
    }
    const Side def = player_side(tx, m.target);
    // The defender gains a point for each attacker lost, whoever won.
    change_score(tx, m.target, m.la, ChangeSort::ServerOnly);
    BattleRecord b;
    b.def_name = def.name;
    b.def_village = m.target_vn;
    b.def_lost = m.ld;
    b.def_pid = def.pid;
    b.def_alliance = def.alliance;
    b.att_lost = m.la;
    b.damage = m.damage;
    std::string att_report;
    std::string att_name;
    if (castle) {
        att_name = kCastleName;
        b.att_name = kCastleName;
        b.att_village = m.origin_castle;
        b.att_pid = castle_pid(m.origin_castle);
        // Only a castle's win is noted on the player. spawn_castle_marches uses this time both to
        // spare the player and to choose who is next.
        if (o.attacker_won) {
            if (auto p = tx.player(m.target)) {
                p->last_castle_hit_ms = now_ms;
                tx.put_player(*p);
            }
        }
        // The castle's rest begins when its march is settled, win or lose.
        tx.put_castle({m.origin_castle, now_ms + kCastleRestMs});
    } else {
        const Side att = player_side(tx, m.owner_pid);
        att_name = att.name;
        b.att_name = att.name;
        b.att_village = m.origin_vn;
        b.att_pid = att.pid;
        b.att_alliance = att.alliance;
        // Gold counts a thousandth here, not a hundredth as in war_points: 20 killed, 15
        // population and 2,500 gold give 37 points. A lost attack earns none.
        const std::int64_t points = o.attacker_won ? m.ld + m.lp + m.g / 1000 : 0;
        // m.g was corrected above to what the village really gave up, so the loot brought home
        // matches the defender's loss.
        bring_home(tx, m, o.survivors, m.g, now_ms);
        change_score(tx, m.owner_pid, points, ChangeSort::ServerOnly);
        att_report = o.attacker_won ? join({"win", num(m.g), def.name, num(points)})
                                    : join({"defenderWin", num(m.la), num(m.target_vn)});
    }
    // Villages are never taken, so the lost flag is always 0; a held defence settled here lost nobody.
    const std::int64_t hit = o.attacker_won ? m.damage : (m.lp > 0 ? -m.lp : 0);
    // The sign of hit tells the outcome: a lost defence shows the damage as a positive number,
    // while a held one shows the population lost as a negative, so 4 becomes -4.
    std::string def_report = join({"hit", num(hit), num(m.target_vn), att_name, "0"});
    record(tx, m, b, att_report, def_report, now_ms);
}

void settle_house(StorageTx& tx, MarchRecord& m, std::int64_t now_ms) {
    const int region = m.target_vn;
    auto stored = tx.house(1000 + region);
    // A house never stored before counts as full; house_at brings the record to now_ms before the
    // fight uses its numbers.
    HouseRecord h = house_at(stored.value_or(full_house(region, now_ms)), now_ms);
    Defender d;
    d.kind = Defence::House;
    d.soldiers = h.skeletons;
    Outcome o = fight(m.soldiers, d);
    m.la = o.la, m.ld = o.ld;
    std::int64_t points = 0;
    if (o.attacker_won) {
        // Each head of population is worth 200 gold, so 10 give 2,000. It must be read before pop
        // is cleared below.
        m.g = h.pop * 200;
        m.damage = std::max<std::int64_t>(1, m.g);
        h.pop = 0;
        h.skeletons = 0;
        points = m.ld + m.g / 1000;
    } else {
        h.skeletons -= o.ld;
    }
    // The counts being stored are those of this moment, so regrowth is measured from here, after a
    // failed attack too.
    h.regen_ms = now_ms;
    tx.put_house(h);
    bring_home(tx, m, o.survivors, m.g, now_ms);
    change_score(tx, m.owner_pid, points, ChangeSort::ServerOnly);
    const Side att = player_side(tx, m.owner_pid);
    BattleRecord b{0,          0,      "",   att.name, m.origin_vn, m.la,
                   kHouseName, region, m.ld, m.damage, att.pid,     house_pid(region)};
    b.att_alliance = att.alliance;
    std::string report = o.attacker_won ? join({"win", num(m.g), kHouseName, num(points)})
                                        : join({"defenderWin", num(m.soldiers), num(region)});
    record(tx, m, b, report, "", now_ms);
}

void station(StorageTx& tx, RallyPointRecord& r, std::int64_t troops) {
    r.troops += troops;
    // The level is worked out from the record, so the troops must be added first and the record
    // stored last.
    r.level = rally_point_level(r);
    tx.put_rally_point(r);
}

void settle_rally_fight(StorageTx& tx, MarchRecord& m, RallyPointRecord& r, const Side& att,
                        std::int64_t now_ms) {
    Defender d;
    d.kind = Defence::RallyPoint;
    d.soldiers = r.troops;
    d.level = r.level;
    Outcome o = fight(m.soldiers, d);
    m.la = o.la, m.ld = o.ld;
    BattleRecord b{0,  0,    "", att.name, m.origin_vn,   m.la, "RP" + num(r.n),
                   -1, m.ld, 0,  att.pid,  rally_pid(r.n)};
    b.att_alliance = att.alliance;
    b.def_alliance = r.alliance_id;
    std::int64_t points = 0;
    if (o.attacker_won) {
        // The survivors stay and hold the point for the attacker's alliance.
        r.alliance_id = att.alliance;
        r.owner_pid = att.pid;
        r.owner_name = att.name;
        // The old troops are cleared so that station, which adds, leaves exactly the survivors on
        // the point.
        r.troops = 0;
        // Income time and the gold total start afresh, so the new holder isn't credited for hours
        // held by the old one.
        r.income_ms = now_ms;
        r.gold_generated = 0;
        station(tx, r, o.survivors);
        // Taking a point is worth 10 on top of the soldiers killed: 25 killed give 35.
        points = m.ld + 10;
    } else {
        r.troops -= o.ld;
        r.level = rally_point_level(r);
        tx.put_rally_point(r);
    }
    change_score(tx, m.owner_pid, points, ChangeSort::ServerOnly);
    std::string report = o.attacker_won ? join({"win", "0", "RP" + num(r.n), num(points)})
                                        : join({"defenderWin", num(m.soldiers), "-1"});
    record(tx, m, b, report, "", now_ms);
}

void settle_rally(StorageTx& tx, MarchRecord& m, std::int64_t now_ms) {
    // The hours the point was held so far are paid before its troops or its owner change.
    advance_alliances(tx.rivals(), now_ms);
    auto r = tx.rally_point(rally_of_pid(m.target).value_or(0));
    const Side att = player_side(tx, m.owner_pid);
    if (!r || att.alliance <= 0) {
        // The owner left the alliance on the way: the soldiers come home.
        bring_home(tx, m, m.soldiers, 0, now_ms);
        return;
    }
    // Judged by who holds the point at arrival, not by the march's kind. Reinforcements whose
    // point was lost on the way fight for it, and attackers join it if their own alliance took it
    // meanwhile.
    if (r->alliance_id == att.alliance) {
        station(tx, *r, m.soldiers);
        // The alliance's army counts what each member brought.
        tx.rivals().add_donation(m.owner_pid, att.alliance, 0, m.soldiers);
        return;
    }
    settle_rally_fight(tx, m, *r, att, now_ms);
}

}  // namespace

// Castle marches aren't listed because this limits players' orders: send_attack allows one hostile
// march at a time.
bool is_hostile(std::string_view kind) {
    return kind == "attack" || kind == "house" || kind == "rally_attack";
}

bool settle_march(StorageTx& tx, std::int64_t id, std::int64_t now_ms) {
    // The claim comes before any effect. When it fails, as when another request got there first,
    // nothing is changed.
    if (!tx.claim_march(id, "settled", "server", now_ms)) return false;
    // Read after the claim, so that the put_march at the end doesn't write the old state back over
    // it.
    auto m = tx.march(id);
    if (!m) return false;
    if (m->kind == "attack" || m->kind == "castle") {
        settle_village_fight(tx, *m, now_ms);
    } else if (m->kind == "house") {
        settle_house(tx, *m, now_ms);
    } else if (m->kind == "reinforce" || m->kind == "rally_attack") {
        settle_rally(tx, *m, now_ms);
    } else if (m->kind == "relocate") {
        // A relocation has no fight: its soldiers are added to the target village, which belongs
        // to the same player.
        Adjustment a;
        a.sp = m->soldiers;
        change_village(tx, m->owner_pid, m->target_vn, a, ChangeSort::ServerOnly, now_ms);
    }
    tx.put_march(*m);
    return true;
}

bool settle_by_result(StorageTx& tx, const MarchRecord& march, std::int64_t pl, std::int64_t sl,
                      std::int64_t now_ms) {
    if (!tx.claim_march(march.id, "settled", "result", now_ms)) return false;
    // Fetched again after the claim, because the caller's copy still holds the state from before
    // it.
    MarchRecord m = *tx.march(march.id);
    Adjustment loss;
    loss.pop = -pl;
    loss.sp = -sl;
    // Mirrored, as for soldiers sent off in send_attack: the client makes this change on its own
    // side as well.
    change_village(tx, m.target, m.target_vn, loss, ChangeSort::Mirrored, now_ms);
    // A reported result counts as a held defence: the whole army is lost, no gold is taken and
    // nobody goes home.
    m.la = m.soldiers;
    m.ld = sl;
    m.lp = pl;
    m.pl = pl;
    m.sl = sl;
    const Side def = player_side(tx, m.target);
    BattleRecord b;
    b.def_name = def.name;
    b.def_village = m.target_vn;
    b.def_lost = sl;
    b.def_pid = def.pid;
    b.def_alliance = def.alliance;
    b.att_lost = m.la;
    std::string att_report, att_name;
    if (m.kind == "castle") {
        att_name = b.att_name = kCastleName;
        b.att_village = m.origin_castle;
        b.att_pid = castle_pid(m.origin_castle);
        tx.put_castle({m.origin_castle, now_ms + kCastleRestMs});
    } else {
        const Side att = player_side(tx, m.owner_pid);
        att_name = b.att_name = att.name;
        b.att_village = m.origin_vn;
        b.att_pid = att.pid;
        b.att_alliance = att.alliance;
        att_report = join({"defenderWin", num(m.la), num(m.target_vn)});
    }
    // The same sign rule as in settle_village_fight: 12 population lost is reported as -12, none
    // as 0.
    std::string def_report = join({"hit", num(pl > 0 ? -pl : 0), num(m.target_vn), att_name, "0"});
    record(tx, m, b, att_report, def_report, now_ms);
    tx.put_march(m);
    return true;
}

void spawn_castle_marches(StorageTx& tx, std::int64_t now_ms) {
    for (int n = 1; n <= kRegions; ++n) {
        auto c = tx.castle(n);
        if (!c || now_ms < c->next_march_ms) continue;
        // A castle has one march under way at a time.
        if (!tx.marching_of_castle(n).empty()) continue;
        std::optional<MapSlotView> best;
        for (const MapSlotView& s : tx.region_map(n)) {
            // Free slots have nobody to attack, and a village that already has a castle march
            // coming isn't given another.
            if (s.pid.empty() || s.castle_coming) continue;
            if (is_protected(s.main_level, s.protection_dropped, s.last_seen_ms, now_ms)) continue;
            if (now_ms - s.last_seen_ms > kCastleTargetSeenMs) continue;
            if (s.last_castle_hit_ms > 0 && now_ms - s.last_castle_hit_ms < kCastleHitRestMs) continue;
            // The longest spared first (never hit is 0), then the lowest slot.
            if (!best || s.last_castle_hit_ms < best->last_castle_hit_ms) best = s;
        }
        if (!best) {
            tx.put_castle({n, now_ms + kCastleRetryMs});
            continue;
        }
        const Point from = castle_point(n);
        MarchRecord m;
        m.kind = "castle";
        m.owner_pid = castle_pid(n);
        m.origin_castle = n;
        m.ox = from.x, m.oy = from.y, m.tx = best->x, m.ty = best->y;
        m.target = best->pid;
        m.target_vn = best->vn;
        // The army is sized from the target's level and spearmen as they stand at departure.
        m.soldiers = castle_army(best->level, best->sp);
        m.departed_ms = now_ms;
        m.arrives_ms = now_ms + 1000 * march_seconds(distance(from, {best->x, best->y}));
        m.due_ms = m.arrives_ms;
        // The castle's next march time isn't moved here. The march under way holds it back until
        // settlement stores the rest time.
        tx.insert_march(m);
    }
}

void settle_due(Storage& storage, std::int64_t now_ms, bool spawn) {
    bool due = false;
    storage.read([&](StorageTx& tx) {
        due = tx.any_due(now_ms);
        // Castles are looked at only if the caller wants new marches and no due march has already
        // made the write necessary.
        if (due || !spawn) return;
        for (int n = 1; n <= kRegions && !due; ++n) {
            auto c = tx.castle(n);
            // Only a hint that a castle may be ready; spawn_castle_marches checks again inside the
            // write.
            due = c && now_ms >= c->next_march_ms && tx.marching_of_castle(n).empty();
        }
    });
    if (!due) return;
    storage.write([&](StorageTx& tx) {
        // Settling goes first, so a castle whose march has just ended gets its rest time before
        // the spawning below looks at it.
        for (std::int64_t id : tx.due_marches(now_ms)) settle_march(tx, id, now_ms);
        if (spawn) spawn_castle_marches(tx, now_ms);
        return true;
    });
}

void sweep_world(Storage& storage, std::int64_t now_ms) {
    settle_due(storage, now_ms, true);
    storage.write([&](StorageTx& tx) {
        // Moves the alliances' time on even when no rally march is being settled, the other place
        // that does so.
        advance_alliances(tx.rivals(), now_ms);
        tx.prune_battles(kBattlesKept);
        // Takes a cut-off time, now less the time reports are kept.
        tx.prune_reports(now_ms - kReportsKeptMs);
        return true;
    });
}

}  // namespace kvs
