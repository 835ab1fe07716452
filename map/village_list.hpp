// The reader of a region's list (Map/getAllVillages.php): village slots and skeleton houses, "|"
// between records and "," between fields, in any order.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct VillageListRecord {
    long long vid = 0;
    std::string pname;  // empty for a neutral slot
    long long attacked = 0;
    long long isProtected = 0;  // 1 protected, -1 abandoned
    long long allianceId = 0;
    long long x = 0, y = 0;
};

struct SkeletonHouseRecord {
    long long vid = 0;  // 1001 to 1004
    std::string pid, pname, pvillagenbr;
    long long attacked = 0;
    std::string pop, sp, X, Y;
    long long isProtected = 0;
};

struct VillageList {
    bool usable = false;  // the text held at least one "|"
    std::vector<VillageListRecord> villages;
    std::vector<SkeletonHouseRecord> houses;
};

// Records with too few fields, or a whole-number field that is not one, are left out.
VillageList read_village_list(const std::string& text);

}  // namespace kv
