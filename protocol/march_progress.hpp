// Where an army on the world map stands: the progress rule every march drawing shares (the map's march
// layer, the castles' armies, the march list).
#pragma once

namespace proto {

// Marches shorter than this take as long as one of this length.
inline constexpr double kShortestMarch = 360;
// World units an army covers in one unit of time left.
inline constexpr double kMarchSpeed = 6;

struct MarchPlace {
    long long x = 0, y = 0;
};

// The full time of a march from start to goal: the larger of their distance and 360, over 6.
double march_full_time(double sx, double sy, double ex, double ey);

// The army's place with time_left to go: 1 - time_left / full time of the way from start, each offset cut
// toward zero. Not held to the way: more time left than the full time stands behind the start, a negative
// time left beyond the goal.
MarchPlace MarchProgress(double sx, double sy, double ex, double ey, double time_left);

}  // namespace proto
