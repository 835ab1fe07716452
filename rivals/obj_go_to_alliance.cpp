/*
 * Plays the click and goes to the alliance room, unless question_exist marks an open dialog.
 */
#include "rivals/obj_go_to_alliance.hpp"

#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

void obj_go_to_alliance::on_release() {
    if (gs().question_exist != 0) return;
    play_snd(snd_click);
    goto_room(kAllianceRoom);
}

}  // namespace kv
