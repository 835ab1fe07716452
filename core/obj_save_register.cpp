/*
 * Posts an e-mail address with the player id and repeats until a reply completes. Timer 0 repeats
 * after a failed or unsent post, timer 1 when no reply has come. A completed reply ends the wait
 * whether it accepts or refuses the address.
 */
#include "core/obj_save_register.hpp"

#include "core/account.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_waiting.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_save_register::on_create() {
    ShowWaiting("yes");
    const GameState& s = gs();
    // The reply is handled with this copy, so a change of Email in the meantime does not alter
    // what is stored or shown.
    email = s.Email;
    const std::string path(proto::endpoint(proto::Ep::saveRegistration).path);
    url_ = request_url(path);
    body = request_body(path, {{"email", email}, {"pid", s.PlayerId}});
    send();
}

void obj_save_register::send() {
    // Cleared first, so that without a transport a reply to an earlier post no longer matches.
    saveRegistration.clear();
    if (eng::Transport* t = game().services().http) {
        saveRegistration.id = t->post(url_, body);
        saveRegistration.set = true;
        set_timer(1, kLostReplyFrames);
    } else {
        // Nothing to send with yet: try again as after a failed post.
        set_timer(0, kRetryFrames);
    }
}

void obj_save_register::on_timer(int k) {
    if (k == 0 || k == 1) send();
}

void obj_save_register::on_http(const eng::HttpReply& r) {
    if (!saveRegistration.is(r)) return;
    saveRegistration.clear();
    set_timer(1, 0);
    if (r.status != 0) {
        // The waiting indicator stays up across retries, because ShowWaiting("no") comes after
        // this return.
        set_timer(0, kRetryFrames);
        return;
    }
    GameState& s = gs();
    ShowWaiting("no");
    if (has_json_ok_mark(r.text)) {
        s.Email = email;
        ini_write_string(key::Email, email);
        show_message(kRegistered + email);
        if (auto* start = game().first<obj_Starting_Game>())
            start->set_timer(obj_Starting_Game::kStartTimer, 1);
    } else {
        show_message(kRefused + email);
        // Back to the registered address, so the Start button never shows a refused one.
        s.Email = ini_read_string(key::Email, "NA");
    }
    destroy();
}

}  // namespace kv
