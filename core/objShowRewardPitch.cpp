/*
 * Decides once, at creation, whether the offer stays; a missing OS service counts as a desktop and
 * removes it.
 */
#include "core/objShowRewardPitch.hpp"

#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

void objShowRewardPitch::on_create() {
    const GameState& s = gs();
    eng::Os* os = game().services().os;
    bool desktop = !os || os->kind() == eng::OsKind::Desktop;
    if (desktop || s.villages < 2 || s.pitch >= 5) destroy();
}

}  // namespace kv
