// Small value types shared by every part of the engine.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace eng {

// Colours are 0xRRGGBB.
using Colour = std::uint32_t;
constexpr Colour c_white = 0xFFFFFF, c_black = 0x000000, c_red = 0xFF0000, c_green = 0x00FF00,
                 c_blue = 0x0000FF, c_yellow = 0xFFFF00, c_aqua = 0x00FFFF, c_fuchsia = 0xFF00FF,
                 c_gray = 0x808080, c_silver = 0xC0C0C0, c_orange = 0xFFA040, c_lime = 0x00FF00,
                 c_maroon = 0x800000, c_navy = 0x000080, c_olive = 0x808000, c_purple = 0x800080,
                 c_teal = 0x008080, c_dkgray = 0x404040, c_ltgray = 0xC0C0C0;

constexpr Colour make_colour(int r, int g, int b) {
    return (Colour(r & 255) << 16) | (Colour(g & 255) << 8) | Colour(b & 255);
}

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Rect&) const = default;
    // Touching edges do not count: two boxes side by side are not in contact.
    bool overlaps(const Rect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    // Gap between two boxes (0 when they overlap or touch).
    double distance(const Rect& o) const {
        double dx = std::fmax(0.0, std::fmax(o.x - (x + w), x - (o.x + o.w)));
        double dy = std::fmax(0.0, std::fmax(o.y - (y + h), y - (o.y + o.h)));
        return std::sqrt(dx * dx + dy * dy);
    }
    double distance(double px, double py) const {
        double dx = std::fmax(0.0, std::fmax(x - px, px - (x + w)));
        double dy = std::fmax(0.0, std::fmax(y - py, py - (y + h)));
        return std::sqrt(dx * dx + dy * dy);
    }
};

// Angles in degrees, 0 = right, 90 = up (screen y grows downward). Multiples of 90 are exact so that
// units moving straight stay on whole pixels.
double dcos(double deg);
double dsin(double deg);
double point_direction(double x1, double y1, double x2, double y2);  // 0..360
inline double point_distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
inline double lengthdir_x(double len, double dir) {
    return len * dcos(dir);
}
inline double lengthdir_y(double len, double dir) {
    return -len * dsin(dir);
}

// Keys the game reacts to. Backspace is the game's Back key.
enum class Key { None, Escape, Backspace, Enter, KP_Add, KP_Subtract, Left, Right, Up, Down, Space };

const char* key_name(Key k);
Key key_from_name(const std::string& name);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A completed HTTP request. status 0 is success; anything else is a failure and text is empty.
struct HttpReply {
    int handle = 0;
    int status = 0;
    int http_code = 0;
    std::string text;
};

// The answer to an asynchronous text prompt or question.
struct DialogReply {
    int id = 0;
    bool ok = false;  // false when cancelled
    std::string text;
};

// Ads, purchases, push registration, notifications: a kind and its fields.
struct PlatformEvent {
    std::string kind;
    std::map<std::string, std::string> data;
};

}  // namespace eng
