// One alliance ranking: the title, then each alliance's rank, plain name and points in its colour.
#pragma once

#include <string>

#include "engine/core/types.hpp"

namespace kv {

// Top left at (x, y); only the title of the three captions is drawn, and the player's name and the
// colour highlight nothing (no alliance row stands out).
void draw_alliances_ranking(double x, double y, const std::string& rank_title, const std::string& title,
                            const std::string& points_title, const std::string& reply,
                            const std::string& player_name, eng::Colour colour);

}  // namespace kv
