// Small helpers: the exact-position test, a message box drawn in the room, the time as text.
#pragma once

#include <string>

#include "engine/core/game.hpp"

namespace kv {

// 1 when some instance of T stands exactly at (px, py), else 0.
template <class T>
int exists_at_Position(double px, double py) {
    return eng::game().exactly_at<T>(px, py) ? 1 : 0;
}

// Draws a box sized to the text in the middle of the room with a YES button under it (draw handlers).
void scr_show_message(const std::string& text);

// The local date and time as "yyyy:mm:dd - hh:mm:ss".
std::string get_current_time();

}  // namespace kv
