// The village screen headless: the bare main rooms plus rm_village, and shorthands to enter it, tap its
// parts and walk the question dialog through to YES.
#pragma once

#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/services/notifications.hpp"
#include "village/rm_village.hpp"
#include "village_world.hpp"

namespace vtest {

struct VillageScreenWorld : VillageWorld {
    eng::FakeNotifications notes{clock};

    // The dialog's place on this screen and its two buttons.
    static constexpr double kDialogX = 320, kDialogY = 210;
    static constexpr double kYesX = kDialogX + kv::obj_q::kButtonDx, kYesY = kDialogY + kv::obj_q::kButtonDy;
    static constexpr double kCancelX = kDialogX - kv::obj_q::kButtonDx;
    // Frames from a dialog's creation until its buttons stand.
    static constexpr int kDialogFrames = 7;

    VillageScreenWorld() {
        wire(notes);
        kv::add_village_room(game());
        start();
        kv::gs().PlayerId = "5KV20240101000000";
    }
    // Goes to the village screen; its houses are laid out one frame after it opens.
    void enter() {
        game().room_goto(game().room_id(kv::kVillageRoom));
        run(2);
    }
    bool in_village() { return game().room() == game().room_id(kv::kVillageRoom); }
    // A press and, a frame later, the release at the point, then the frame after it.
    void tap(double x, double y) {
        world.tap(x, y);
        run(3);
    }
    // Waits for the dialog's buttons and releases YES; its action runs a frame later.
    void yes() {
        run(kDialogFrames);
        tap(kYesX, kYesY);
    }
    int uploads() const { return http.count_to("sendVillage"); }
};

}  // namespace vtest
