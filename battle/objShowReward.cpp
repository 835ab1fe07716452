/*
 * Connects the shared RewardOffer to the battle: its flag, the arrow stock and the refill arrow it
 * sends.
 */
#include "battle/objShowReward.hpp"

#include "battle/obj_refilll.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

int& objShowReward::flag() {
    return gs().refill_arrow;
}

int objShowReward::stock() const {
    return gs().arrow_left;
}

void objShowReward::send_item() {
    game().create<obj_refilll>(x + kItemDx, y + kItemDy);
}

}  // namespace kv
