// The country flag of a rankings row: a frame of the flag sheet spr_flags32, chosen by the country code.
#pragma once

#include <string>

namespace kv {

inline constexpr const char* kFlagSheet = "spr_flags32";

// Draws the code's flag at (x, y) at its natural size; a code outside the table draws nothing.
void draw_flag(double x, double y, const std::string& code);

}  // namespace kv
