/*
 * Shows the pressed picture on press and opens the rankings on release; each handler tests
 * question_exist itself, since a dialog may open in between.
 */
#include "rivals/objTopWarriors.hpp"

#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

void objTopWarriors::on_press() {
    if (gs().question_exist != 0) return;
    blackbox(1, 0, 0, 0, 0, 0, 0, 0);
    image_index = 1;
    play_snd(snd_click);
}

void objTopWarriors::on_release() {
    if (gs().question_exist != 0) return;
    image_index = 0;
    goto_room(kRankingsRoom);
}

}  // namespace kv
