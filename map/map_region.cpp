/*
 * Plain arithmetic on world points, slot numbers and views, with no state of its own.
 */
#include "map/map_region.hpp"

#include <cmath>
#include <cstdio>

namespace kv {

// Points on a dividing line count as east or south: (4000, 3000) gives 1 + 1 + 2 = 4, and (3999,
// 3000) gives 3.
int map_region(long long x, long long y) {
    const bool east = x >= kRegionSplitX, south = y >= kRegionSplitY;
    return 1 + (east ? 1 : 0) + (south ? 2 : 0);
}

int first_slot(int region) {
    return (region - 1) * kSlotsPerRegion + 1;
}

int last_slot(int region) {
    return region * kSlotsPerRegion;
}

bool slot_in_region(long long vid, int region) {
    return vid >= first_slot(region) && vid <= last_slot(region);
}

bool is_house_vid(long long vid) {
    return vid >= kFirstHouseVid && vid <= kLastHouseVid;
}

int next_region(const RegionFlags& asked) {
    for (int r = 1; r <= kRegions; ++r)
        if (asked[size_t(r - 1)] == 0) return r;
    return 0;
}

// For (2000, 1600) the view starts at x 1647.2 and y 1295.3.
eng::Rect close_up_on(double x, double y) {
    return eng::Rect{x - kCloseUpW / 2, y - kCloseUpAbove - kCloseUpH / 2, kCloseUpW, kCloseUpH};
}

eng::Rect close_up_centred(double x, double y) {
    return eng::Rect{x - kCloseUpW / 2, y - kCloseUpH / 2, kCloseUpW, kCloseUpH};
}

std::string distance_text(double d) {
    char buf[64];
    if (d == std::trunc(d))
        std::snprintf(buf, sizeof buf, "%.0f", d);
    else
        std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

}  // namespace kv
