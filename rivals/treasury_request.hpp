// What the donation and the withdrawal share: the reload timer of the alliance screen they steer, the
// waiting indicator they post under, and the closing of a dialog that stands when they are answered.
#pragma once

namespace kv {

// Sets the own alliance screen's reload timer (0 switches it off).
void set_alliance_reload(int frames);
// The lock and the waiting indicator at the room's centre, from the post to the answer.
void wait_for_treasury();
// The waiting indicator removed, which frees the lock.
void stop_waiting_for_treasury();
// A question dialog that stands is closed through its CANCEL.
void close_standing_dialog();

}  // namespace kv
