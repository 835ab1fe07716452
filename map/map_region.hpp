// The world's four regions, their slot numbers, the order they load in and the close-up on a point.
#pragma once

#include <array>
#include <string>

#include "engine/core/types.hpp"

namespace kv {

inline constexpr int kRegions = 4;
inline constexpr int kSlotsPerRegion = 200;
inline constexpr int kVillageSlots = kRegions * kSlotsPerRegion;
inline constexpr int kFirstHouseVid = 1001, kLastHouseVid = 1004;
// Where the regions meet.
inline constexpr long long kRegionSplitX = 4000, kRegionSplitY = 3000;

// The close-up the map brings into view on a village, a house or a rally point; its centre stands
// 50 above the point.
inline constexpr double kCloseUpW = 705.6, kCloseUpH = 509.4, kCloseUpAbove = 50;

// The MapRegion (1 to 4) of a world point.
int map_region(long long x, long long y);
// The region's slots: (R - 1) * 200 + 1 to R * 200.
int first_slot(int region);
int last_slot(int region);
bool slot_in_region(long long vid, int region);
bool is_house_vid(long long vid);

// The regions asked for so far, by number (index 0 is region 1).
using RegionFlags = std::array<int, kRegions>;
// The lowest region not asked for yet, or 0 when all were.
int next_region(const RegionFlags& asked);

// The close-up view whose centre lies 50 above (x, y).
eng::Rect close_up_on(double x, double y);
// The close-up view centred on (x, y) itself.
eng::Rect close_up_centred(double x, double y);

// A distance as the map hands it to an army order: whole without decimals, else with two.
std::string distance_text(double d);

}  // namespace kv
