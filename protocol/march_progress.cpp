/*
 * Turns the time left of a march into a place on the map; the shortest-march floor keeps the
 * divisor at 60 or more.
 */
#include "protocol/march_progress.hpp"

#include <algorithm>
#include <cmath>

namespace proto {

double march_full_time(double sx, double sy, double ex, double ey) {
    return std::max(std::hypot(ex - sx, ey - sy), kShortestMarch) / kMarchSpeed;
}

MarchPlace MarchProgress(double sx, double sy, double ex, double ey, double time_left) {
    // From (0, 0) to (600, 0) the full time is 100, so 25 left gives p = 0.75 and x = 450.
    const double p = 1 - time_left / march_full_time(sx, sy, ex, ey);
    return {static_cast<long long>(sx + std::trunc(p * (ex - sx))),
            static_cast<long long>(sy + std::trunc(p * (ey - sy)))};
}

}  // namespace proto
