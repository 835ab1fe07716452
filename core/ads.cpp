/*
 * Passes banner calls to the current game's platform service; without a game or a platform they do
 * nothing.
 */
#include "core/ads.hpp"

#include "engine/core/game.hpp"

namespace kv {

void ad_show_banner(int setting) {
    eng::Game* g = eng::Game::current();
    if (g && g->services().platform) g->services().platform->ad_show_banner(setting);
}

void ad_hide_banner() {
    eng::Game* g = eng::Game::current();
    if (g && g->services().platform) g->services().platform->ad_hide_banner();
}

}  // namespace kv
