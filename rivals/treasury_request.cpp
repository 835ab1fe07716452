/*
 * Steers the alliance screen, the waiting indicator and the dialogs through whatever instances the
 * running game holds; where none exists, the loops do nothing.
 */
#include "rivals/treasury_request.hpp"

#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"

namespace kv {

void set_alliance_reload(int frames) {
    for (obj_getMyAllianceInfo* info : eng::game().all<obj_getMyAllianceInfo>())
        info->set_timer(obj_getMyAllianceInfo::kReloadTimer, frames);
}

void wait_for_treasury() {
    eng::Game& g = eng::game();
    gs().question_exist = 1;
    g.create<obj_waiting>(g.room_width() / 2.0, g.room_height() / 2.0);
}

void stop_waiting_for_treasury() {
    remove_every<obj_waiting>();
}

void close_standing_dialog() {
    // The dialog's own timer closes it, so this loop removes nothing from the set it walks.
    for (obj_cancel* c : eng::game().all<obj_cancel>()) c->set_timer(obj_cancel::kCloseTimer, 1);
}

}  // namespace kv
