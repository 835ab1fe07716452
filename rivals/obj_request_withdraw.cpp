/*
 * The post timer sends the withdrawal with the donation's timings, and the reply or the timeout
 * ends the wait and destroys the object. Unlike a donation, it leaves the village's money
 * untouched here.
 */
#include "rivals/obj_request_withdraw.hpp"

#include "core/account.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_request_donate.hpp"
#include "rivals/treasury_request.hpp"

namespace kv {

void obj_request_withdraw::on_create() {
    send = 0;
    set_alliance_reload(0);
}

void obj_request_withdraw::on_timer(int k) {
    if (k == kPostTimer) {
        send = 1;
        withdrawGold = withdraw_gold(withdrawed_gold);
        wait_for_treasury();
        set_alliance_reload(obj_request_donate::kReloadAfterPostFrames);
        set_timer(kTimeoutTimer, obj_request_donate::kTimeoutFrames);
    } else if (k == kTimeoutTimer) {
        gs().question_exist = 0;
        stop_waiting_for_treasury();
        destroy();
    }
}

void obj_request_withdraw::on_http(const eng::HttpReply& r) {
    if (send != 1 || !withdrawGold.is(r)) return;
    stop_waiting_for_treasury();
    send = 0;
    // The text is parsed only when the transport succeeded; otherwise an empty result is used.
    const JsonReplyResult reply = r.status == 0 ? read_json_reply(r.text) : JsonReplyResult{};
    if (reply.kind == JsonReply::Ok) {
        const std::string msg = json_text(reply.map, "msg").value_or("");
        if (!msg.empty()) show_message(msg);
    } else {
        // kRefused needs a NotOk reply with at least one field; a NotOk with an empty map gets
        // kFailed.
        show_message(reply.kind == JsonReply::NotOk && !reply.map.empty() ? kRefused : kFailed);
        close_standing_dialog();
    }
    destroy();
}

}  // namespace kv
