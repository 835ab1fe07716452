// Where everything stands on the world map: the four regions, their fixed objects and the 800
// village slots laid out around them.
#pragma once

#include <cstdint>
#include <vector>

#include "server/storage/world_records.hpp"

namespace kvs {

inline constexpr int kRegions = 4;
inline constexpr int kSlotsPerRegion = 200;
inline constexpr int kSlots = kRegions * kSlotsPerRegion;
inline constexpr int kRallyPoints = 16;
inline constexpr int kFirstHouseVid = 1001;
inline constexpr std::int64_t kRegionWidth = 4000;
inline constexpr std::int64_t kRegionHeight = 3000;

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Point&) const = default;
};

// The world point of region r's corner (r 1..4).
Point region_origin(int region);
// The region of a world point: split at x 4000 and y 3000.
int region_of(Point world);
// The region whose slots hold vid (1..800).
int region_of_slot(int vid);

Point castle_point(int region);
Point house_point(int region);
// Rally point n (1..16): four a region.
Point rally_point_point(int n);

// The 800 slots in vid order, the same for every server.
std::vector<SlotRecord> lay_out_slots();

// Euclidean distance between two points.
double distance(Point a, Point b);

}  // namespace kvs
