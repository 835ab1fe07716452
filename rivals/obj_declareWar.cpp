/*
 * Carries a war declaration from the button press to the player's message. on_release only raises
 * the dialog; the request is sent when kPostTimer fires, and send stays 1 until on_http has
 * handled the answer.
 */
#include "rivals/obj_declareWar.hpp"

#include <cctype>

#include "battle/battle_common.hpp"
#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_buttons.hpp"
#include "rivals/alliance_requests.hpp"

namespace kv {

const char* declare_war_message(const std::string& reply) {
    std::string word;
    // Punctuation and line ends drop out, so "RESULT: OK" becomes "RESULTOK". The unsigned char
    // matters because isalnum is undefined for negative values.
    for (unsigned char c : reply)
        if (std::isalnum(c)) word += char(c);
    if (word == "RESULTOK") return obj_declareWar::kDeclared;
    if (word == "RESULTNOK") return obj_declareWar::kRefused;
    return obj_declareWar::kFailed;
}

void obj_declareWar::on_create() {
    sprite_index = spr("spr_declareWar");
    image_speed = 0;
}

void obj_declareWar::on_release() {
    if (gs().question_exist != 0) return;
    obj_q& d = raise_alliance_dialog(kind::declareWar, std::to_string(allianceID));
    d.arg1 = allianceName;
}

void obj_declareWar::on_timer(int k) {
    if (k != kPostTimer) return;
    declareWar = declare_war(std::to_string(allianceID));
    send = 1;
}

void obj_declareWar::on_http(const eng::HttpReply& r) {
    // The test is is(), not ok(), so a failed request also gets through, removes the waiting sign
    // and shows kFailed.
    if (send != 1 || !declareWar.is(r)) return;
    remove_every<obj_waiting>();
    show_message(r.status == 0 ? declare_war_message(r.text) : kFailed);
    for (obj_cancel* c : game().all<obj_cancel>()) c->set_timer(obj_cancel::kCloseTimer, 1);
    send = 0;
}

void obj_declareWar::on_draw() {
    draw_self();
    label_artless_button(*this, "WAR");
}

}  // namespace kv
