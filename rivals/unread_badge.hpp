// The red rounded badge with the number of unread messages that the main page's message buttons wear.
#pragma once

#include <string>

namespace kv {

// Draws the badge beside a button at (x, y) when the count reply reads as a whole number above 0.
void draw_unread_badge(double x, double y, const std::string& count_reply);

}  // namespace kv
