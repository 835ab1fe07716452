/*
 * Opens an alliance question dialog and returns it for further setup.
 */
#include "rivals/alliance_buttons.hpp"

#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

obj_q& raise_alliance_dialog(const char* kind, const std::string& click) {
    play_snd(snd_click);
    // Both are set before create, so the new dialog finds them there.
    gs().q = kind;
    gs().click = click;
    eng::Game& g = eng::game();
    return *g.create<obj_q>(g.room_width() / 2.0, g.room_height() / 2.0);
}

}  // namespace kv
