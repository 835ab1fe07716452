// The program's hook into the game: the command line's content folder and server address, then the
// game's parts and rooms.
#include "app/game_entry.hpp"
#include "game/game_entry.hpp"

bool kv_register_game(eng::Game& game, const GameOptions& options, std::string* error) {
    kv::EntryOptions o;
    o.content_dir = options.content_dir;
    o.server = options.server;
    return kv::register_game(game, o, error);
}
