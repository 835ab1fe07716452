// How long a march takes: 6 points a second, never under a minute.
#pragma once

#include <cstdint>

namespace kvs {

inline constexpr double kMarchSpeed = 6;
inline constexpr double kShortestMarch = 360;

// Whole seconds for distance d: ceil(max(d, 360) / 6).
std::int64_t march_seconds(double d);

// The time left sent in the lists: whole seconds rounded up, never below 0.
std::int64_t seconds_left(std::int64_t arrives_ms, std::int64_t now_ms);

}  // namespace kvs
