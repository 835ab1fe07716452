/*
 * Sizes the picture by the farthest right and bottom edges of the visible view ports, or by the
 * room when views are off or no port reaches past 0.
 */
#include "engine/core/backend.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

int FrameHeader::picture_width() const {
    if (!views_enabled) return room_width;
    double w = 0;
    for (const View& v : views)
        if (v.visible) w = std::max(w, v.port.x + v.port.w);
    // Rounded up: an edge at 639.5 gives 640.
    return w > 0 ? int(std::ceil(w)) : room_width;
}

int FrameHeader::picture_height() const {
    if (!views_enabled) return room_height;
    double h = 0;
    for (const View& v : views)
        if (v.visible) h = std::max(h, v.port.y + v.port.h);
    return h > 0 ? int(std::ceil(h)) : room_height;
}

}  // namespace eng
