/*
 * Prompts for a text on release and posts it from a timer 15 frames later. The timer first clears
 * away the dialog the button may stand in, then sends. Whether an obj_get_messages exists decides
 * what follows the post, and also which label and texts are drawn.
 */
#include "rivals/obj_message.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_q.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_get_messages.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"
#include "rivals/rivals_requests.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

void obj_message::on_create() {
    sprite_index = spr("spr_message");
    image_speed = 0;
    image_index = 0;
    depth = obj_q::kButtonDepth;
}

void obj_message::on_press() {
    image_index = 1;
}

// No lock test: the button works inside the open dialog.
void obj_message::on_release() {
    image_index = 0;
    eng::Dialogs* dialogs = game().services().dialogs;
    // Without a dialog service the text is empty, which is handled like an empty answer: nothing
    // is sent and no timer is armed.
    std::string text = dialogs ? dialogs->get_string(kPromptTitle + recieverName, "") : std::string();
    if (text.empty()) return;
    typed = text;
    set_timer(kSendTimer, kSendDelay);
}

void obj_message::on_timer(int k) {
    if (k != kSendTimer) return;
    // The dialog's parts go together with its lock. If question_exist stayed set, the buttons that
    // test it would go on ignoring releases.
    remove_every<obj_cancel>();
    remove_every<obj_send_spy>();
    remove_every<obj_send_attack>();
    remove_every<obj_q>();
    GameState& s = gs();
    s.q.clear();
    s.click.clear();
    s.question_exist = 0;
    scr_send_message(recieverID, typed);
    eng::Game& g = game();
    if (obj_get_messages* view = g.first<obj_get_messages>()) {
        // Brings the view's next poll to 15 frames after the post, in place of what is left of its
        // 120, so the new message shows sooner. The poll then re-arms itself at its usual pace.
        view->set_timer(obj_get_messages::kPollTimer, kSendDelay);
        return;
    }
    if (eng::Dialogs* dialogs = g.services().dialogs) dialogs->show_message(kSentText);
    goto_room(kMessagesRoom);
}

void obj_message::on_draw() {
    draw_self();
    eng::Game& g = game();
    const bool in_conversation = g.exists<obj_get_messages>();
    label_artless_button(*this, in_conversation ? "SEND" : "MESSAGE");
    // Outside a conversation the button draws no more than itself and its label.
    if (!in_conversation) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_set_halign(eng::HAlign::Right);
    eng::draw_text(bbox().x - 10, y, "Click here to send " + recieverName + " a new message:");
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_halign(eng::HAlign::Center);
    // The two names are centred in the left and right thirds of the room: at a width of 660 they
    // stand at 110 and 550.
    const double third = g.room_width() / 3.0;
    eng::draw_text(third / 2, 5, recieverName);
    eng::draw_text(g.room_width() - third / 2, 5, gs().name);
    eng::draw_set_halign(eng::HAlign::Left);
}

}  // namespace kv
