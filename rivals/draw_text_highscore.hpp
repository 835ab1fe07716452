// One page of a player ranking: a header row with the title, then each record's flag, medal, rank,
// name and points, the player's own rows in the ranking's highlight colour.
#pragma once

#include <string>

#include "engine/core/types.hpp"

namespace kv {

inline constexpr const char* kMedalSprite = "spr_medal";

// Columns are measured from x; y is the top of the header row. The captions are not drawn. Medals go
// on the first three rows when `medals` holds (page 1 is shown).
void draw_text_highscore(double x, double y, const std::string& rank_caption, const std::string& title,
                         const std::string& points_caption, const std::string& page,
                         const std::string& player_name, eng::Colour highlight, bool medals);

// A name or title as drawn: "#" stays a character instead of breaking the line.
std::string literal_text(const std::string& text);

}  // namespace kv
