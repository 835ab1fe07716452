// What the server keeps of the world map, the marches across it and the battles they end in.
#pragma once

#include <cstdint>
#include <string>

namespace kvs {

// A village slot of the map, laid out once.
struct SlotRecord {
    int vid = 0;
    int region = 1;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const SlotRecord&) const = default;
};

// A slot with what the map shows of its owner; pid "" for a free slot.
struct MapSlotView {
    int vid = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::string pid;
    int vn = 0;
    std::string name;
    std::int64_t alliance_id = -1;
    std::int64_t main_level = -1;  // the owner's village 1
    std::int64_t protection_dropped = 0;
    std::int64_t last_seen_ms = 0;
    std::int64_t last_castle_hit_ms = 0;
    std::int64_t level = 0;
    std::int64_t sp = 0;
    bool attacked = false;       // an attack or castle march on its way to it
    bool castle_coming = false;  // a castle march on its way to one of the owner's villages
};

// A skeleton house: villagers and skeletons grow back from regen_ms on.
struct HouseRecord {
    int vid = 0;
    std::int64_t pop = 0;
    std::int64_t skeletons = 0;
    std::int64_t regen_ms = 0;
};

struct CastleRecord {
    int n = 0;
    std::int64_t next_march_ms = 0;
};

// A rally point; alliance 0 and owner "" while nobody holds it.
struct RallyPointRecord {
    int n = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t alliance_id = 0;
    std::string owner_pid;
    std::string owner_name = "nobody";
    std::int64_t troops = 0;
    std::int64_t level = 0;
    std::int64_t income_ms = 0;
    std::int64_t gold_generated = 0;
};

// One army on its way. kind: attack, house, castle, relocate, reinforce, rally_attack. target: the
// defending pid, SKH<R> or rp<n>; target_vn the village number (R for a house, -1 for a point).
struct MarchRecord {
    std::int64_t id = 0;
    std::string kind;
    std::string owner_pid;  // CASTLE<N> for a castle's march
    int origin_vn = 0;
    int origin_castle = 0;
    std::int64_t ox = 0, oy = 0, tx = 0, ty = 0;
    std::string target;
    int target_vn = 0;
    std::int64_t soldiers = 0;
    std::int64_t departed_ms = 0;
    std::int64_t arrives_ms = 0;
    std::int64_t armed_ms = 0;  // 0 until the defender's list armed it
    std::int64_t due_ms = 0;    // when the server settles it itself
    std::string state = "marching";
    std::string settled_by;
    std::int64_t settled_ms = 0;
    // The outcome: attacker lost, defender lost, gold, villagers, damage; and a defender's posted losses.
    std::int64_t la = 0, ld = 0, g = 0, lp = 0, damage = 0, pl = 0, sl = 0;
};

// One fight as the realm's battle list shows it, with the war points it is worth between alliances.
struct BattleRecord {
    std::int64_t id = 0;
    std::int64_t settled_ms = 0;
    std::string kind;
    std::string att_name;
    std::int64_t att_village = 0;
    std::int64_t att_lost = 0;
    std::string def_name;
    std::int64_t def_village = 0;
    std::int64_t def_lost = 0;
    std::int64_t damage = 0;
    std::string att_pid;
    std::string def_pid;
    std::int64_t att_alliance = -1;
    std::int64_t def_alliance = -1;
    std::int64_t war_att_points = 0;
    std::int64_t war_def_points = 0;
};

struct ReportRecord {
    std::string pid;
    std::int64_t battle_id = 0;
    std::string text;
    std::int64_t created_ms = 0;
    std::int64_t served_count = 0;
    std::int64_t seen_ms = 0;  // 0 while unseen
};

}  // namespace kvs
