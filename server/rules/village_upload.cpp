/*
 * Turns a posted form into a checked VillageUpload and lays it over a stored village. Parsing is
 * all or nothing, so apply_village_upload copies the checked values as they are and clamps only
 * the three sums that pending amounts could push out of range. The village handed in must already
 * be settled, because its state before the upload decides which clocks restart.
 */
#include "server/rules/village_upload.hpp"

#include <algorithm>

#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"

namespace kvs {

namespace {

const std::string* field(const std::map<std::string, std::string>& form, const std::string& key) {
    auto it = form.find(key);
    return it == form.end() ? nullptr : &it->second;
}

// Leaves `out` untouched when the field is missing or refused, so a false result has to end the
// parse.
bool whole(const std::map<std::string, std::string>& form, const std::string& key, std::int64_t lo,
           std::int64_t hi, std::int64_t& out) {
    const std::string* f = field(form, key);
    if (!f) return false;
    auto v = whole_in(*f, lo, hi);
    if (!v) return false;
    out = *v;
    return true;
}

bool printable_ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::optional<VillageUpload> parse_village_upload(int vn, const std::map<std::string, std::string>& form) {
    if (vn < 1 || vn > 4) return std::nullopt;
    VillageUpload u;
    u.vn = vn;
    // Some fields carry the village number in their key, such as pop3 for village 3, while gold,
    // house and pitch have none.
    const std::string n = std::to_string(vn);
    const std::string *name = field(form, "name"), *pid = field(form, "pid"), *vers = field(form, "vers"),
                      *ip = field(form, "ip");
    if (!name || !pid || !vers || !ip) return std::nullopt;
    if (!valid_warrior_name(*name) || !valid_player_id(*pid)) return std::nullopt;
    if (vers->size() > 32 || !printable_ascii(*vers)) return std::nullopt;
    u.name = *name;
    u.pid = *pid;
    u.vers = *vers;
    u.ip = valid_ip_address(*ip) ? *ip : std::string();
    bool ok = whole(form, "gold", kMinGold, kMaxGold, u.gold) &&
              whole(form, "pop" + n, 0, kMaxCount, u.pop) && whole(form, "sp" + n, 0, kMaxCount, u.sp) &&
              whole(form, "w" + n, 0, 2, u.wall) && whole(form, "t" + n, 1, 4, u.tower) &&
              whole(form, "level" + n, -2, 26, u.level) && whole(form, "house", 2, 24, u.house) &&
              whole(form, "pitch", 0, 5, u.pitch);
    if (!ok) return std::nullopt;
    if (vn == 1) {
        if (!whole(form, "arrows", 0, kMaxCount, u.arrows) || !whole(form, "shield", 60, 100, u.shield) ||
            !whole(form, "bow", 1, 2, u.bow))
            return std::nullopt;
        // The range check alone would let 75 through; just the two end values count.
        if (u.shield != 60 && u.shield != 100) return std::nullopt;
    }
    return u;
}

void apply_village_upload(const VillageUpload& u, const Adjustment& pending, VillageRecord& v,
                          PlayerRecord& p, std::int64_t now_ms) {
    // Copied before the lines below overwrite pop, sp and house, the values restart_idle_clocks
    // judges by.
    const VillageRecord before = v;
    // The client's figure lacks what the server changed meanwhile: 1000 gold uploaded with -30
    // pending is stored as 970.
    v.gold = std::clamp(u.gold + pending.gold, kMinGold, kMaxGold);
    v.pop = std::clamp<std::int64_t>(u.pop + pending.pop, 0, kMaxCount);
    v.sp = std::clamp<std::int64_t>(u.sp + pending.sp, 0, kMaxCount);
    v.wall = u.wall;
    v.tower = u.tower;
    // -2 only means "never started"; the server's first level is the training.
    v.level = u.level == -2 ? -1 : u.level;
    v.house = u.house;
    v.pitch = u.pitch;
    v.vers = u.vers;
    v.ip = u.ip;
    v.updated_ms = now_ms;
    restart_idle_clocks(before, v, now_ms);
    if (!u.name.empty()) p.name = u.name;
    // For villages 2 to 4 these three fields hold only their defaults, and writing them would
    // reset what the player owns.
    if (u.vn == 1) {
        p.arrows = u.arrows;
        p.shield = u.shield;
        p.bow = u.bow;
    }
}

}  // namespace kvs
