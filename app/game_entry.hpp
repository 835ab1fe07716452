// The one call through which the game plugs into the program: it registers its rooms and settings.
#pragma once

#include <cstdint>
#include <string>

#include "engine/services/services.hpp"

namespace eng {
class Game;
}

// What the command line decided, for the game to use as it registers itself.
struct GameOptions {
    std::string server;       // --server: the game server's base address; empty: the configured default
    std::string home;         // --home: the folder of the settings and device files
    std::string content_dir;  // the content/ folder the manifests were loaded from
    eng::OsKind os = eng::OsKind::Desktop;
    std::uint64_t seed = 0;
    bool headless = false;  // no window: tests, tools and end-to-end runs
};

// Adds the game's rooms (the first added is entered first) and reads its configuration. Returns false
// with a message in error when the game cannot start; the program then exits with code 2.
bool kv_register_game(eng::Game& game, const GameOptions& options, std::string* error);
