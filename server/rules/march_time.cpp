#include "server/rules/march_time.hpp"

#include <algorithm>
#include <cmath>

namespace kvs {

std::int64_t march_seconds(double d) {
    // The least whole t with 36 t^2 >= d^2, so a rounding error never shortens a march.
    double dist = std::max(d, kShortestMarch);
    auto t = static_cast<std::int64_t>(std::ceil(dist / kMarchSpeed));
    while (t > 1 && 36.0 * static_cast<double>(t - 1) * static_cast<double>(t - 1) >= dist * dist) --t;
    while (36.0 * static_cast<double>(t) * static_cast<double>(t) < dist * dist) ++t;
    return t;
}

std::int64_t seconds_left(std::int64_t arrives_ms, std::int64_t now_ms) {
    std::int64_t left = arrives_ms - now_ms;
    if (left <= 0) return 0;
    return (left + 999) / 1000;
}

}  // namespace kvs
