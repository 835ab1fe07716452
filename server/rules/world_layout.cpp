/*
 * Computes the world map's geometry from region and object numbers alone. Fixed objects are given
 * in region-local points, and region_origin shifts them to world points. lay_out_slots spreads a
 * jittered grid over each region, drops points too near a fixed object, keeps those nearest the
 * castle and numbers them along the rows. It uses no random source, so changing a constant or a
 * sort rule can move slots or renumber them.
 */
#include "server/rules/world_layout.hpp"

#include <algorithm>
#include <cmath>

namespace kvs {

namespace {

// A fixed object with the room it keeps clear of slots, in region-local points.
struct Clearing {
    Point at;
    double radius;
};

constexpr Point kCastle{2000, 1600};
constexpr Point kHouse{2000, 450};
constexpr Point kRallyLocal[4] = {{900, 800}, {3100, 800}, {900, 2300}, {3100, 2300}};
// The map's back button covers this corner of region 1 only.
constexpr Point kBackButton{3733, 2700};

constexpr int kColumns = 19;
constexpr int kRows = 14;

std::vector<Clearing> clearings(int region) {
    std::vector<Clearing> c = {{kCastle, 450}, {kHouse, 250}};
    for (Point p : kRallyLocal) c.push_back({p, 350});
    if (region == 1) c.push_back({kBackButton, 250});
    return c;
}

Point add(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

// The grid indexes stay with the point so that grid order can be restored after sorting by
// distance.
struct Candidate {
    int i, j;
    Point local;
    double to_castle;
};

}  // namespace

// Regions 1 to 4 start at (0, 0), (4000, 0), (0, 3000) and (4000, 3000).
Point region_origin(int region) {
    return {((region - 1) % 2) * kRegionWidth, ((region - 1) / 2) * kRegionHeight};
}

// A point on a dividing line belongs to the higher-numbered side: (4000, 0) is in region 2.
int region_of(Point world) {
    return 1 + (world.x >= kRegionWidth ? 1 : 0) + (world.y >= kRegionHeight ? 2 : 0);
}

int region_of_slot(int vid) {
    return (vid - 1) / kSlotsPerRegion + 1;
}

Point castle_point(int region) {
    return add(region_origin(region), kCastle);
}

Point house_point(int region) {
    return add(region_origin(region), kHouse);
}

Point rally_point_point(int n) {
    // Rally point 6 gives region 5 / 4 + 1 = 2 and local entry 1, so it stands at (4000 + 3100,
    // 800) = (7100, 800).
    int region = (n - 1) / 4 + 1;
    return add(region_origin(region), kRallyLocal[(n - 1) % 4]);
}

double distance(Point a, Point b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

std::vector<SlotRecord> lay_out_slots() {
    std::vector<SlotRecord> out;
    for (int r = 1; r <= kRegions; ++r) {
        const auto clear = clearings(r);
        std::vector<Candidate> kept;
        for (int j = 0; j < kRows; ++j) {
            // Each remainder lies in 0 to 60, so a point moves at most 30 from its grid place on
            // either axis. In region 1 the first candidate is (137, 131).
            for (int i = 0; i < kColumns; ++i) {
                // A jittered grid: the same offsets every time, different in every region.
                Point p{150 + 200 * i + ((37 * i + 61 * j + 17 * r) % 61) - 30,
                        150 + 200 * j + ((53 * i + 29 * j + 11 * r) % 61) - 30};
                bool free = std::none_of(clear.begin(), clear.end(),
                                         [&](const Clearing& c) { return distance(p, c.at) < c.radius; });
                if (free) kept.push_back({i, j, p, distance(p, kCastle)});
            }
        }
        // The farthest from the castle go first; among equals the later in the grid.
        std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
            if (a.to_castle != b.to_castle) return a.to_castle < b.to_castle;
            if (a.j != b.j) return a.j < b.j;
            return a.i < b.i;
        });
        // The grid offers 19 * 14 = 266 places; after the clearings, at most the nearest 200 stay.
        if (kept.size() > static_cast<std::size_t>(kSlotsPerRegion)) kept.resize(kSlotsPerRegion);
        // Back to grid order, so that numbers run along the rows and not by distance.
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& a, const Candidate& b) { return a.j != b.j ? a.j < b.j : a.i < b.i; });
        int k = 0;
        for (const Candidate& c : kept) {
            Point w = add(region_origin(r), c.local);
            // Each region numbers from its own block: region 3 starts at 401, which region_of_slot
            // maps back to 3.
            out.push_back({(r - 1) * kSlotsPerRegion + ++k, r, w.x, w.y});
        }
    }
    return out;
}

}  // namespace kvs
