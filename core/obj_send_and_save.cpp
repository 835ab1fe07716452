#include "core/obj_send_and_save.hpp"

#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "core/settings.hpp"
#include "core/village_sync.hpp"

namespace kv {

void obj_send_and_save::upload() {
    playerInfo = save_send_player_info(gs().village);
    set_timer(1, kLostReplyFrames);
}

void obj_send_and_save::on_create() {
    upload();
    ShowWaiting("yes");
}

void obj_send_and_save::on_timer(int k) {
    // Timer 0 is the retry after a refusal or failure, timer 1 the watchdog; both send the state of now.
    if (k == 0 || k == 1) upload();
}

void obj_send_and_save::on_http(const eng::HttpReply& r) {
    if (!playerInfo.is(r)) return;
    set_timer(1, 0);
    if (r.status == 0 && has_json_ok_mark(r.text)) {
        ini_write_real(key::Experience, gs().experience);
        ShowWaiting("no");
        destroy();
        return;
    }
    set_timer(0, kRetryFrames);
}

}  // namespace kv
