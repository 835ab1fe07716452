/*
 * Startup runs in a fixed order: the client configuration and content files load from one folder,
 * a server override is applied to the loaded configuration, and only then are dialogs, page parts
 * and rooms registered. Any failure on the way returns false before a part is registered or a room
 * is added.
 */
#include "game/game_entry.hpp"

#include "battle/waves.hpp"
#include "core/client_config.hpp"
#include "core/core_dialogs.hpp"
#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/main_page_parts.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/rm_help.hpp"
#include "engine/core/game.hpp"
#include "map/map_dialogs.hpp"
#include "map/rmtest.hpp"
#include "rivals/army_orders.hpp"
#include "rivals/rivals_dialogs.hpp"
#include "rivals/rivals_rooms.hpp"
#include "rivals/rm_battles.hpp"
#include "village/main_page_parts.hpp"
#include "village/rm_tasks.hpp"
#include "village/rm_village.hpp"
#include "village/story_texts.hpp"
#include "village/village_dialogs.hpp"

namespace kv {

void add_game_rooms(eng::Game& g) {
    eng::RoomDef rm_0;
    rm_0.name = "rm_0";
    rm_0.width = 640;
    rm_0.height = 480;
    rm_0.place<obj_Starting_Game>(0, 0);
    g.add_room(std::move(rm_0));
    add_village_room(g);
    add_rivals_rooms(g);
    add_tasks_room(g);
    add_help_room(g);
    add_map_room(g);
    add_battles_room(g);
}

// The clearing and the blank MainPageParts come first, because run later they would wipe what the
// register calls had just put in.
void register_game_parts() {
    clear_dialog_actions();
    main_page_parts() = MainPageParts{};
    register_core_dialogs();
    register_village_dialogs();
    register_main_page_parts();
    register_map_dialogs();
    register_rivals_dialogs();
    // After the kinds' texts: YES of every kind that sends soldiers makes an army order.
    register_army_orders();
}

bool register_game(eng::Game& g, const EntryOptions& o, std::string* error) {
    std::string dir = o.content_dir.empty() ? std::string(KV_CONTENT_DIR) : o.content_dir;
    if (!load_client_config(dir + "/client.ini", error)) return false;
    if (!load_dialog_content(dir, error)) return false;
    if (!load_story_texts(dir, error)) return false;
    if (!load_waves(dir, error)) return false;
    if (!o.server.empty()) {
        if (!is_web_address(o.server)) {
            if (error) *error = "--server: not an http(s) address: " + o.server;
            return false;
        }
        // Both addresses are copies, so the old one is still at hand while the configuration
        // changes. The slash in the prefix test keeps a longer host name from matching: with old
        // "A" and new "B", the echo "A/ip" becomes "B/ip", while "AX/ip" stays.
        std::string old = cfg().default_server, now = trim_base_address(o.server);
        // In local play the echo is the server's own; it moves with the server.
        if (cfg().ip_echo.rfind(old + "/", 0) == 0) cfg().ip_echo = now + cfg().ip_echo.substr(old.size());
        cfg().default_server = now;
    }
    // Set after the override, so the game state gets the address finally chosen.
    gs().link = cfg().default_server;
    register_game_parts();
    add_game_rooms(g);
    return true;
}

}  // namespace kv
