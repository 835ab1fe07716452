#include "village/objShowRewardPitch.hpp"

#include "core/game_state.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"
#include "village/obj_refill_pitch.hpp"

namespace kv {

int& objShowRewardPitch::flag() {
    return gs().refill_pitch;
}

int objShowRewardPitch::stock() const {
    return gs().pitch;
}

void objShowRewardPitch::send_item() {
    game().create<obj_refill_pitch>(x + kItemDx, y + kItemDy);
}

bool objShowRewardPitch::not_wanted() const {
    const GameState& s = gs();
    return s.villages < 2 || s.pitch >= kFullStock;
}

void objShowRewardPitch::on_room_end() {
    // Cut short between two barrels: what landed goes to the server before the main page downloads
    // the village again. Barrels in the air see to it themselves.
    if (refilling() && needed() > 0 && !game().exists<obj_refill_pitch>())
        save_send_player_info(gs().village);
}

}  // namespace kv
