/*
 * Wipes the room and rebuilds it, listener first; destroy_all comes first because it would take
 * both.
 */
#include "battle/main_page_link.hpp"

#include "core/obj_notification.hpp"
#include "engine/core/game.hpp"
#include "village/obj_GoToBattle.hpp"

namespace kv {

void rebuild_main_page() {
    eng::Game& g = eng::game();
    g.destroy_all();
    g.create<obj_notification>(0, 0);
    g.create<obj_GoToBattle>(0, 0);
}

}  // namespace kv
