/*
 * Converts keys to and from names through one table, and computes sines, cosines and directions in
 * degrees. Right angles are handled apart from the library functions so that their results are
 * exact.
 */
#include "engine/core/types.hpp"

#include <cmath>

namespace eng {

namespace {
struct KeyName {
    Key key;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {Key::None, "None"},   {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"},
    {Key::Enter, "Enter"}, {Key::KP_Add, "KP_Add"}, {Key::KP_Subtract, "KP_Subtract"},
    {Key::Left, "Left"},   {Key::Right, "Right"},   {Key::Up, "Up"},
    {Key::Down, "Down"},   {Key::Space, "Space"},
};

// Exact for whole multiples of 90 degrees, where std::cos would leave 6e-17 behind.
bool quarter(double deg, int* q) {
    double r = std::fmod(deg, 360.0);
    // fmod keeps the sign, so -90 becomes 270 here and ends as quarter 3.
    if (r < 0) r += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, making n 4; the remainder below
    // brings it back to quarter 0.
    double n = r / 90.0;
    if (n != std::floor(n)) return false;
    *q = int(n) % 4;
    return true;
}
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// A key missing from the table reads as "None", just as an unknown name maps back to Key::None.
const char* key_name(Key k) {
    for (const auto& kn : kKeyNames)
        if (kn.key == k) return kn.name;
    return "None";
}

Key key_from_name(const std::string& name) {
    for (const auto& kn : kKeyNames)
        if (name == kn.name) return kn.key;
    return Key::None;
}

double dcos(double deg) {
    int q;
    if (quarter(deg, &q)) return q == 0 ? 1 : q == 2 ? -1 : 0;
    return std::cos(deg * kPi / 180.0);
}

double dsin(double deg) {
    int q;
    if (quarter(deg, &q)) return q == 1 ? 1 : q == 3 ? -1 : 0;
    return std::sin(deg * kPi / 180.0);
}

double point_direction(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return 0;
    if (dy == 0) return dx > 0 ? 0 : 180;
    if (dx == 0) return dy < 0 ? 90 : 270;
    // dy is negated because screen y grows downward: from (0, 0) to (1, -1) gives 45, up and to
    // the right.
    double d = std::atan2(-dy, dx) * 180.0 / kPi;
    if (d < 0) d += 360.0;
    return d;
}

}  // namespace eng
