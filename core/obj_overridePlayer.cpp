#include "core/obj_overridePlayer.hpp"

#include "core/account.hpp"
#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"
#include "protocol/player_id.hpp"

namespace kv {

RequestHandle scr_overridePlayer() {
    return post_request(proto::Ep::overridePlayer, {{"email", gs().Email}});
}

void obj_overridePlayer::on_create() {
    ShowWaiting("yes");
    ask();
}

void obj_overridePlayer::ask() {
    overidePlayer = scr_overridePlayer();
    if (overidePlayer.set)
        set_timer(1, kLostReplyFrames);
    else
        give_up(kNoConnection);
}

// The start screen must not stay locked when the server cannot answer.
void obj_overridePlayer::give_up(const char* message) {
    ShowWaiting("no");
    show_message(message);
}

void obj_overridePlayer::on_http(const eng::HttpReply& r) {
    if (!overidePlayer.is(r)) return;
    overidePlayer.clear();
    set_timer(1, 0);
    if (r.status != 0 || is_no_connection(r.text)) {
        give_up(kNoConnection);
        return;
    }
    JsonReplyResult res = read_json_reply(r.text);
    if (res.kind == JsonReply::NotJson) {
        give_up(kNotValid);
        return;
    }
    if (res.kind == JsonReply::NotOk) {
        give_up(kNoConnection);
        return;
    }
    GameState& s = gs();
    s.Email = json_text(res.map, "email").value_or(s.Email);
    std::string pid = json_text(res.map, "pid").value_or("");
    // An id that is no id would only be thrown away at the restart for a new guest's.
    if (proto::valid_player_id(pid)) {
        s.PlayerId = pid;
        ini_write_string(key::PlayerId, s.PlayerId);
        ini_write_string(key::Email, s.Email);
    }
    std::string msg = json_text(res.map, "msg").value_or("");
    if (!msg.empty()) show_message(msg);
    set_timer(0, 1);
}

void obj_overridePlayer::on_timer(int k) {
    if (k == 1) ask();
    if (k != 0) return;
    ShowWaiting("no");
    // The restart reads the settings again: the game goes on as the player they now name.
    game().game_restart();
}

}  // namespace kv
