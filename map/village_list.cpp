/*
 * Splits a region's list text into typed records, dropping a bad record without losing the others.
 * The first field picks the layout: a vid that is_house_vid accepts is read by read_house, any
 * other by read_village.
 */
#include "map/village_list.hpp"

#include "engine/core/text_parse.hpp"
#include "map/map_region.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr size_t kVillageFields = 7, kHouseFields = 10;

bool whole(const std::string& s, long long* out) {
    return eng::parse_int(s, out);
}

// Indexes up to f[9] unchecked, so the caller must have seen ten fields. On false the record is
// partly filled and must be dropped.
bool read_house(const std::vector<std::string>& f, long long vid, SkeletonHouseRecord* h) {
    h->vid = vid;
    h->pid = f[1];
    h->pname = f[2];
    h->pvillagenbr = f[3];
    h->pop = f[5];
    h->sp = f[6];
    h->X = f[7];
    h->Y = f[8];
    return whole(f[4], &h->attacked) && whole(f[9], &h->isProtected);
}

bool read_village(const std::vector<std::string>& f, long long vid, VillageListRecord* v) {
    v->vid = vid;
    v->pname = f[1];
    return whole(f[2], &v->attacked) && whole(f[3], &v->isProtected) && whole(f[4], &v->allianceId) &&
           whole(f[5], &v->x) && whole(f[6], &v->y);
}

}  // namespace

VillageList read_village_list(const std::string& text) {
    VillageList out;
    // usable tells a text that is no list from a list whose records were all left out.
    if (text.find('|') == std::string::npos) return out;
    out.usable = true;
    for (const std::vector<std::string>& f : proto::split_pipe_comma(text)) {
        long long vid = 0;
        // The size test comes first, so f[0] exists. A house with seven to nine fields is skipped,
        // not read as a village.
        if (f.size() < kVillageFields || !whole(f[0], &vid)) continue;
        if (is_house_vid(vid)) {
            SkeletonHouseRecord h;
            if (f.size() >= kHouseFields && read_house(f, vid, &h)) out.houses.push_back(std::move(h));
            continue;
        }
        VillageListRecord v;
        if (read_village(f, vid, &v)) out.villages.push_back(std::move(v));
    }
    return out;
}

}  // namespace kv
