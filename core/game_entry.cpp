/*
 * Prepares a game for its start: loads the configuration and content files, applies a server
 * address from the command line, then adds the room. The first failing step ends registration with
 * its error, before any room exists.
 */
#include "core/game_entry.hpp"

#include "app/game_entry.hpp"
#include "battle/waves.hpp"
#include "core/client_config.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "engine/core/game.hpp"
#include "village/story_texts.hpp"

namespace kv {

// The single room holds just the starting object, so play begins with that object's code.
void add_game_rooms(eng::Game& g) {
    eng::RoomDef rm_0;
    rm_0.name = "rm_0";
    rm_0.width = 640;
    rm_0.height = 480;
    rm_0.place<obj_Starting_Game>(0, 0);
    g.add_room(std::move(rm_0));
}

bool register_game(eng::Game& g, const EntryOptions& o, std::string* error) {
    std::string dir = o.content_dir.empty() ? std::string(KV_CONTENT_DIR) : o.content_dir;
    // Must come before the server override below, which replaces values read here.
    if (!load_client_config(dir + "/client.ini", error)) return false;
    if (!load_dialog_content(dir, error)) return false;
    if (!load_story_texts(dir, error)) return false;
    if (!load_waves(dir, error)) return false;
    if (!o.server.empty()) {
        if (!is_web_address(o.server)) {
            if (error) *error = "--server: not an http(s) address: " + o.server;
            return false;
        }
        // Keeps the old address for the prefix test. With old A and new B, an echo of A/ip becomes
        // B/ip; the slash in the test stops AB/ip from matching.
        std::string old = cfg().default_server, now = trim_base_address(o.server);
        // In local play the echo is the server's own; it moves with the server.
        if (cfg().ip_echo.rfind(old + "/", 0) == 0) cfg().ip_echo = now + cfg().ip_echo.substr(old.size());
        cfg().default_server = now;
    }
    // A later reset_game_state copies the same setting, so the override outlasts a restart.
    gs().link = cfg().default_server;
    add_game_rooms(g);
    return true;
}

}  // namespace kv

// The program's hook: the command line's content folder and server address, then our rooms.
bool kv_register_game(eng::Game& game, const GameOptions& options, std::string* error) {
    kv::EntryOptions o;
    o.content_dir = options.content_dir;
    o.server = options.server;
    return kv::register_game(game, o, error);
}
