// Puts the game together: its configuration, its content, what each subsystem registers with the
// start-up and the dialogs, and its rooms, the start screen first.
#pragma once

#include <string>

namespace eng {
class Game;
}

namespace kv {

struct EntryOptions {
    std::string content_dir;  // where client.ini lives; empty: the build's content folder
    std::string server;       // overrides the configured server address when not empty
};

// Reads the client configuration and adds the rooms (rm_0 first). False with a message when the
// configuration is missing or malformed, or the server address is not an http(s) address.
bool register_game(eng::Game& g, const EntryOptions& o, std::string* error);

// Adds the rooms only, for tests that set the configuration themselves.
void add_game_rooms(eng::Game& g);

// What each subsystem hands the start-up and the dialogs (its dialog kinds, the main page's objects),
// registered afresh.
void register_game_parts();

}  // namespace kv
