// The 223 country codes that have a flag in the rankings, in the order of the flag sheet's frames.
#pragma once

#include <optional>
#include <string_view>

namespace proto {

inline constexpr int kFlagCount = 223;

// The frame of the flag of a lower-case two-letter code; nullopt for anything not in the table.
std::optional<int> flag_frame(std::string_view code);
// The code of frame k (0..222).
std::string_view flag_code(int frame);

}  // namespace proto
