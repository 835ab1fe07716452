/*
 * Finds sprites and fonts by name in the current game's assets, and shows or checks the room
 * picture in background slot 0.
 */
#include "core/assets_ids.hpp"

#include "engine/core/game.hpp"

namespace kv {

int spr(const std::string& name) {
    eng::Game* g = eng::Game::current();
    return g ? g->assets().sprite(name) : -1;
}

int font(const std::string& name) {
    eng::Game* g = eng::Game::current();
    return g ? g->assets().font(name) : -1;
}

void set_room_background(int number) {
    eng::Game* g = eng::Game::current();
    if (!g) return;
    eng::Background& b = g->background(0);
    // An unknown number stores -1 and hides the slot, so the former picture does not stay.
    b.image = spr("background" + std::to_string(number));
    b.visible = b.image >= 0;
}

bool room_background_is(int number) {
    eng::Game* g = eng::Game::current();
    if (!g) return false;
    int id = spr("background" + std::to_string(number));
    return id >= 0 && g->background(0).visible && g->background(0).image == id;
}

}  // namespace kv
