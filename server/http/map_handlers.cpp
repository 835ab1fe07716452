// The world map's readers and the grant of villages: region lists, village details, rally points.
#include <nlohmann/json.hpp>
#include <random>

#include "server/http/march_settlement.hpp"
#include "server/http/request_context.hpp"
#include "server/http/village_changes.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"
#include "server/rules/world_layout.hpp"
#include "server/rules/world_rules.hpp"

namespace kvs {

namespace {

using proto::Ep;

// Level village 1 must have before get_new_village puts it on the map.
constexpr std::int64_t kFirstVillageLevel = 9;
// Level the newest village on the map must have before another colony is granted.
constexpr std::int64_t kColonyLevel = 26;
constexpr int kMaxVillages = 4;
// A colonisation asked again this soon (its reply was lost) gets the same answer.
constexpr std::int64_t kRepeatGrantMs = 600'000;

// Names come from warrior names, but a list field must never hold the list's delimiters.
std::string list_safe(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ',' && c != '|' && c != '~') out += c;
    return out;
}

std::string n(std::int64_t v) {
    return std::to_string(v);
}

Reply get_all_villages(RequestContext& ctx) {
    auto region = whole_in(ctx.get("regionid"), 1, kRegions);
    // A missing or bad region id falls back to region 1 instead of being refused.
    const int r = region ? static_cast<int>(*region) : 1;
    // Marches already due are settled first, so a finished attack no longer marks its target as
    // attacked. The false keeps castles from sending new marches here.
    settle_due(ctx.server.storage, ctx.now_ms, false);
    std::string out;
    out.reserve(8192);
    ctx.server.storage.read([&](StorageTx& tx) {
        // Each slot gives seven fields: vid, name, attacked, protection, alliance, x, y. A free
        // slot keeps the same count with an empty name and three zeros, as in "12,,0,0,0,40,55|",
        // so the reader can split both alike.
        for (const MapSlotView& s : tx.region_map(r)) {
            out += n(s.vid);
            if (s.pid.empty()) {
                out += ",,0,0,0,";
            } else {
                out += ',';
                out += list_safe(s.name);
                out += s.attacked ? ",1," : ",0,";
                out += n(protection_state(s.main_level, s.protection_dropped, s.last_seen_ms, ctx.now_ms));
                out += ',';
                out += n(s.alliance_id > 0 ? s.alliance_id : 0);
                out += ',';
            }
            out += n(s.x) + ',' + n(s.y) + '|';
        }
        const int vid = kFirstHouseVid - 1 + r;
        // A house with no stored record counts as full; house_at then works out its state for this
        // moment. Nothing is written back, since this is a read transaction.
        HouseRecord h = house_at(tx.house(vid).value_or(full_house(r, ctx.now_ms)), ctx.now_ms);
        bool attacked = false;
        for (const MarchRecord& m : tx.marching_to(house_pid(r))) attacked = attacked || m.kind == "house";
        const Point p = house_point(r);
        out += n(vid) + ',' + house_pid(r) + ',' + kHouseName + ',' + n(r) + ',' + (attacked ? "1" : "0") +
               ',' + n(h.pop) + ',' + n(h.skeletons) + ',' + n(p.x) + ',' + n(p.y) + ",0";
    });
    return Reply{out};
}

Reply get_village_info(RequestContext& ctx) {
    auto vid = whole_in(ctx.get("vid"), 1, kSlots);
    if (!vid) return ctx.refuse();
    nlohmann::ordered_json j;
    j["resp"] = "OK";
    j["pid"] = "";
    j["pname"] = "";
    j["pvn"] = 0;
    j["pop"] = 0;
    j["sp"] = 0;
    j["t"] = 0;
    j["w"] = 0;
    j["gold"] = 0;
    // An early return leaves the defaults above in place, so a free slot is answered with OK and
    // an empty pid, not with a refusal.
    ctx.server.storage.read([&](StorageTx& tx) {
        auto s = tx.slot_view(static_cast<int>(*vid));
        if (!s || s->pid.empty()) return;
        auto v = effective_village(tx, s->pid, s->vn, ctx.now_ms);
        if (!v) return;
        j["pid"] = s->pid;
        j["pname"] = s->name;
        j["pvn"] = s->vn;
        j["pop"] = v->pop;
        j["sp"] = v->sp;
        j["t"] = v->tower;
        j["w"] = v->wall == 1 ? 1 : 0;
        // A spy learns the bracket, never the sum.
        j["gold"] = spy_gold(v->gold);
    });
    return Reply{compact_json(j)};
}

std::string grant_reply(std::int64_t vid) {
    return n(vid) + "|1";
}

// An unnamed player given a village is named so that the map can show it.
void give_name(StorageTx& tx, PlayerRecord& p) {
    if (!p.name.empty()) return;
    // One generator per thread, seeded once, so request threads share no state here and need no
    // lock.
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> pick(1, 99999);
    // If all 50 picks are taken the name stays empty, and the village is granted all the same.
    for (int tries = 0; tries < 50; ++tries) {
        std::string name = "Lord" + std::to_string(pick(rng));
        if (!tx.name_taken(name)) {
            p.name = name;
            return;
        }
    }
}

// A slot that doesn't exist counts as not free, so callers needn't check for it separately.
bool slot_free(StorageTx& tx, int vid) {
    auto s = tx.slot_view(vid);
    return s && s->pid.empty();
}

Reply get_new_village(RequestContext& ctx) {
    const std::string& pid = ctx.get("pId");
    auto wanted = whole_in(ctx.get("villageid"), 1, kSlots);
    std::string body;
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto p = acting_player(ctx, tx, pid);
        if (!p) return false;
        std::vector<VillageRecord> mine = tx.villages_of(pid);
        std::vector<VillageRecord> slotted;
        for (const VillageRecord& v : mine)
            if (v.slot > 0) slotted.push_back(v);
        if (!slotted.empty()) {
            // The last entry is taken as the newest, so this counts on villages_of listing a
            // player's villages oldest first.
            const VillageRecord& newest = slotted.back();
            // With one village on the map the repeat is recognised whatever slot is asked for;
            // with more, only when the same slot is asked for again. Nothing is granted a second
            // time.
            if (ctx.now_ms - newest.colonised_ms < kRepeatGrantMs &&
                (slotted.size() == 1 || (wanted && *wanted == newest.slot))) {
                body = grant_reply(newest.slot);
                return true;
            }
        }
        // The first place on the map is chosen by the server, so the requested slot is ignored
        // here. Village 1 itself is moved onto the map; no new village is made.
        if (slotted.empty()) {
            auto main = tx.village(pid, 1);
            if (!main || main->level < kFirstVillageLevel) return false;
            // The emptiest region first, so that the regions fill evenly.
            std::vector<int> best;
            for (int r = 1; r <= kRegions; ++r) {
                std::vector<int> free;
                for (const MapSlotView& s : tx.region_map(r))
                    if (s.pid.empty()) free.push_back(s.vid);
                // Only a strictly larger count replaces the best, so a tie goes to the lower
                // region: free counts of 3, 5 and 5 choose region 2.
                if (free.size() > best.size()) best = std::move(free);
            }
            if (best.empty()) return false;
            // Hashing the player id spreads players over the region, yet gives the same slot for
            // the same free list. A hash of 17 with 5 free slots takes index 2. The check for an
            // empty list above keeps the modulo from dividing by zero.
            auto slot = tx.slot(best[fnv1a32(pid) % best.size()]);
            main->slot = slot->vid;
            main->x = slot->x;
            main->y = slot->y;
            main->colonised_ms = ctx.now_ms;
            tx.put_village(*main);
            give_name(tx, *p);
            tx.put_player(*p);
            body = grant_reply(slot->vid);
            return true;
        }
        // The count also serves as a village number: with 2 on the map, village 2 must have the
        // level and the colony becomes village 3. This holds only while the villages on the map
        // are numbered from 1 without gaps.
        const int have = static_cast<int>(slotted.size());
        // The slot is checked in the same transaction that later stores the village in it.
        if (have >= kMaxVillages || !wanted || !slot_free(tx, static_cast<int>(*wanted))) return false;
        auto newest = effective_village(tx, pid, have, ctx.now_ms);
        if (!newest || newest->level < kColonyLevel) return false;
        auto slot = tx.slot(static_cast<int>(*wanted));
        // The client paid for it already; the colony starts small.
        VillageRecord v = default_village(pid, have + 1, ctx.now_ms);
        v.gold = 1000;
        v.pop = 200;
        v.sp = 20;
        v.level = 0;
        v.slot = slot->vid;
        v.x = slot->x;
        v.y = slot->y;
        v.colonised_ms = ctx.now_ms;
        tx.put_village(v);
        body = grant_reply(slot->vid);
        return true;
    });
    return ok ? Reply{body} : ctx.refuse();
}

// Rows are joined by '|' with none at the end, unlike the slot rows of get_all_villages. With no
// rally points at all the request is refused.
Reply get_all_rp(RequestContext& ctx) {
    settle_due(ctx.server.storage, ctx.now_ms, false);
    std::string out;
    ctx.server.storage.read([&](StorageTx& tx) {
        for (const RallyPointRecord& r : tx.rally_points()) {
            if (!out.empty()) out += '|';
            out += rally_pid(r.n) + ',' + n(r.alliance_id) + ',' + list_safe(r.owner_name) + ',' +
                   n(r.troops) + ',' + n(r.level) + ',' + n(r.x) + ',' + n(r.y);
        }
    });
    return out.empty() ? ctx.refuse() : Reply{out};
}

}  // namespace

void add_map_handlers(HandlerTable& t) {
    t[Ep::getAllVillages] = get_all_villages;
    t[Ep::getVillageInfo] = get_village_info;
    t[Ep::getNewVillage] = get_new_village;
    t[Ep::getAllRP] = get_all_rp;
}

}  // namespace kvs
