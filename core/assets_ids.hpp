// Looks up the game's sprites and fonts by name in the current game's registry.
#pragma once

#include <string>

namespace kv {

int spr(const std::string& name);   // -1 when unknown
int font(const std::string& name);  // -1 when unknown

// The game's text font, selected at game start.
inline constexpr const char* kGameFont = "fnt_game";

// Room backgrounds go by the game's numbers (1 is the main page); each is the sprite "background<N>".
void set_room_background(int number);
bool room_background_is(int number);

}  // namespace kv
