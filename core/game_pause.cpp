#include "core/game_pause.hpp"

#include <vector>

#include "core/sys_pause.hpp"
#include "engine/core/game.hpp"

namespace kv {

void game_pause() {
    eng::Game& g = eng::game();
    // Our frames always carry the screen layer; this only matters before the first one was drawn.
    g.draw_gui_now();
    std::vector<int> frozen = g.deactivate_all();
    sys_pause* overlay = g.create<sys_pause>(0, 0);
    overlay->active_list = std::move(frozen);
    // The press, release or key that paused must not reach the overlay as well.
    g.io_clear();
}

}  // namespace kv
