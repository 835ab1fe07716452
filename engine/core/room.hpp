// Room definitions: size, background layers, views and the instances placed in them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace eng {

class Game;
class Instance;

constexpr int kLayerCount = 8;
constexpr int kViewCount = 8;

struct Background {
    bool visible = false;
    bool foreground = false;
    int image = -1;  // sprite id of the picture, -1 none
    double x = 0, y = 0;
    double hspeed = 0, vspeed = 0;
    bool tile_h = false, tile_v = false;
    bool stretch = true;  // drawn over the whole room
};

struct View {
    bool visible = false;
    Rect view{0, 0, 640, 480};  // the part of the room shown
    Rect port{0, 0, 640, 480};  // where on the screen it is shown
    bool operator==(const View&) const = default;
};

struct RoomDef {
    using Factory = std::function<Instance*(Game&, double, double)>;
    struct Placed {
        Factory make;
        double x = 0, y = 0;
    };
    std::string name;
    int width = 640, height = 480;
    Colour colour = c_black;  // filled before the layers
    std::array<Background, kLayerCount> backgrounds{};
    bool views_enabled = false;
    std::array<View, kViewCount> views{};
    std::vector<Placed> instances;             // created in this order on entry
    std::function<void(Game&)> creation_code;  // runs after the placed instances' creates

    template <class T>
    void place(double px, double py);
};

}  // namespace eng
