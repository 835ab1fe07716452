// Pausing the current screen: freezes every instance under the last picture and puts up the overlay.
#pragma once

namespace kv {

// The caller is frozen too, but the rest of its handler still runs: what it creates next (the leave
// dialog, the update prompt) stands live over the pause.
void game_pause();

}  // namespace kv
