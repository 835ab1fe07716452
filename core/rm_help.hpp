// The help screen's room: the page controller and the suggestion button.
#pragma once

#include "engine/core/game.hpp"

namespace kv {

inline constexpr const char* kHelpRoom = "rm_help";

struct HelpPlaces {
    static constexpr double kSuggestionX = 320, kSuggestionY = 452;
};

void add_help_room(eng::Game& g);

}  // namespace kv
