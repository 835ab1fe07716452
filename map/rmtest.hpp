// The world map's room rmtest: its size, what is placed in it, the entry view the map button sets
// before going there, and the size of its screen layer.
#pragma once

#include "engine/core/game.hpp"

namespace kv {

inline constexpr const char* kMapRoom = "rmtest";
// The room; the view may range over twice its size, the whole world of 8000 x 6000.
inline constexpr int kMapRoomW = 4000, kMapRoomH = 3000;
// The entry view: 2000 x 1500 centred on the current village.
inline constexpr double kEntryViewW = 2000, kEntryViewH = 1500;
// The map's screen layer is the display's size; a desktop window's display is taken as twice the
// picture, so the status text fits at its triple size. The other screens draw theirs at the picture's.
inline constexpr int kMapGuiW = 1280, kMapGuiH = 960;
inline constexpr int kPictureW = 640, kPictureH = 480;

void add_map_room(eng::Game& g);

// View 0 of rmtest: the entry view on (x, y), drawn over the whole picture.
eng::View entry_view(double x, double y);

// Puts the screen layer back to the picture's size as the map ends.
void restore_screen_layer(eng::Game& g);

}  // namespace kv
