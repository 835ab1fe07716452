/*
 * The post timer sends the donation, and either the reply or the timeout ends it. A "1" only arms
 * the done timer; the gold leaves the village there, one frame later. Both the reply and the
 * timeout call stop_waiting_for_treasury, the counterpart of the wait begun at the post.
 */
#include "rivals/obj_request_donate.hpp"

#include "core/account.hpp"
#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"
#include "rivals/treasury_request.hpp"

namespace kv {

void obj_request_donate::on_create() {
    send = 0;
    set_alliance_reload(0);
}

void obj_request_donate::on_timer(int k) {
    if (k == kPostTimer) {
        send = 1;
        donateGold = donate_gold(donating_gold);
        wait_for_treasury();
        set_alliance_reload(kReloadAfterPostFrames);
        set_timer(kTimeoutTimer, kTimeoutFrames);
    } else if (k == kDoneTimer) {
        gs().question_exist = 0;
        // Subtracted before the upload object is created, so that the upload can't start with the
        // old amount.
        gs().money -= held_whole(donating_gold);
        game().create<obj_send_and_save>(0, 0);
        show_message(kDonated);
        set_alliance_reload(kReloadAfterDonationFrames);
        close_standing_dialog();
        destroy();
    } else if (k == kTimeoutTimer) {
        gs().question_exist = 0;
        stop_waiting_for_treasury();
        destroy();
    }
}

void obj_request_donate::on_http(const eng::HttpReply& r) {
    if (send != 1 || !donateGold.is(r)) return;
    stop_waiting_for_treasury();
    // From here on a repeated reply is ignored, also while the done timer is pending.
    send = 0;
    set_timer(kTimeoutTimer, 0);
    if (r.status == 0 && r.text == "1") {
        set_timer(kDoneTimer, 1);
        return;
    }
    show_message(kFailed);
    close_standing_dialog();
    destroy();
}

}  // namespace kv
