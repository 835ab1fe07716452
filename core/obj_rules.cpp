/*
 * Opens the help room on release, after the press has shown the pressed frame and clicked; both do
 * nothing while question_exist is non-zero.
 */
#include "core/obj_rules.hpp"

#include "core/game_state.hpp"
#include "core/rm_help.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_rules::on_press() {
    if (gs().question_exist != 0) return;
    blackbox(0, 0, 0, 0, 0, 1, 0, 0);
    image_index = kFramePressed;
    play_snd(snd_click);
}

void obj_rules::on_release() {
    if (gs().question_exist != 0) return;
    image_index = kFrameIdle;
    eng::Game& g = game();
    g.room_goto(g.room_id(kHelpRoom));
}

}  // namespace kv
