/*
 * Registers what the dialog kinds draw and what their YES does; the functions run later, when a
 * dialog needs them. They take their subject from gs().click and the dialog's arguments, and an
 * amount from the YES input. Donate and withdraw hand over to request objects, research and war
 * arm timers on existing objects, and join and leave send directly. The cancel hook is appended,
 * so a second registration would add it again.
 */
#include "rivals/rivals_dialogs.hpp"

#include <optional>
#include <string>

#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_alliance.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"
#include "rivals/obj_goToMyAlliance.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_new_place.hpp"
#include "rivals/obj_removePlayer.hpp"
#include "rivals/obj_request_donate.hpp"
#include "rivals/obj_request_withdraw.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"

namespace kv {

namespace {

// The captured values are copied because the function outlives this call, and the texts are looked
// up at each draw.
DialogKindActions texts(Txt title, Txt explanation, Txt question) {
    DialogKindActions k;
    k.draw = [=](const obj_q& d) { dialog_texts(d, txt(title), txt(explanation), txt(question)); };
    return k;
}

}  // namespace

void register_rivals_dialogs() {
    register_dialog_kind(kind::attack, soldier_dialog([](const obj_q& d) {
                             dialog_line(d.x, d.y + obj_q::kTitleDy, txt(Txt::attack_title),
                                         obj_q::kBigTitle);
                             dialog_line(d.x, d.y + obj_q::kExplanationDy, txt(Txt::attack_explanation), 1.3);
                         }));

    // Join and leave keep q and click: the table's reload reads nothing of them.
    DialogKindActions join = texts(Txt::join_title, Txt::join_explanation, Txt::join_question);
    join.yes = [](const YesInput&) {
        // The third argument is 1 for joining and -1 for leaving or throwing out.
        send_join_leave(gs().PlayerId, gs().click, 1, "");
        gs().question_exist = 0;
    };
    register_dialog_kind(kind::join, join);

    DialogKindActions leave;
    // One kind serves two dialogs: arg1 equal to kThrowOut makes it a throw-out, which fills arg2
    // into its explanation and has no question line; otherwise it is the player's own leave.
    leave.draw = [](const obj_q& d) {
        if (d.arg1 == obj_removePlayer::kThrowOut)
            dialog_texts(d, txt(Txt::throwout_title), txt(Txt::throwout_explanation, {d.arg2}), "");
        else
            dialog_texts(d, txt(Txt::leave_title), txt(Txt::leave_explanation), txt(Txt::leave_question));
    };
    leave.yes = [](const YesInput& in) {
        if (in.dialog && in.dialog->arg1 == obj_removePlayer::kThrowOut) {
            // A throw-out leaves the player id empty and passes arg3 instead.
            send_join_leave("", gs().click, -1, in.dialog->arg3);
        } else {
            send_join_leave(gs().PlayerId, gs().click, -1, "");
            remove_every<obj_goToMyAlliance>();
            // Only the player's own leave zeroes the gold held by the alliance objects; after a
            // throw-out the player is still a member.
            for (obj_alliance* a : eng::game().all<obj_alliance>()) a->allianceGold = 0;
        }
        remove_every<obj_removePlayer>();
        gs().question_exist = 0;
    };
    register_dialog_kind(kind::leave, leave);

    DialogKindActions research;
    research.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::research_title), txt(Txt::research_explanation),
                     txt(Txt::research_question, {d.arg1}));
    };
    research.yes = [](const YesInput&) {
        // This only arms timer 0, so the obj_new_place acts after the dialog state is cleared.
        for (obj_new_place* p : eng::game().all<obj_new_place>()) p->set_timer(0, 1);
        clear_dialog_state();
    };
    register_dialog_kind(kind::researchAlliancePlace, research);

    DialogKindActions donate = texts(Txt::donate_title, Txt::donate_explanation, Txt::donate_question);
    donate.yes_made = make_picker_under_dialog;
    donate.yes = [](const YesInput& in) {
        // An amount of 0 makes no request, and YES then just clears the dialog state.
        if (in.number > 0) {
            obj_request_donate* r = eng::game().create<obj_request_donate>(0, 0);
            r->donating_gold = std::to_string(in.number);
            r->set_timer(obj_request_donate::kPostTimer, obj_request_donate::kPostFrames);
        }
        clear_dialog_state();
    };
    register_dialog_kind(kind::donate, donate);

    DialogKindActions withdraw;
    withdraw.draw = [](const obj_q& d) {
        dialog_line(d.x, d.y + obj_q::kTitleDy, txt(Txt::withdraw_title), obj_q::kTitle);
        dialog_line(d.x, d.y - 110, txt(Txt::withdraw_explanation), 1);
        dialog_line(d.x, d.y + 20, txt(Txt::withdraw_question), 1);
    };
    withdraw.yes_made = make_picker_under_dialog;
    withdraw.yes = [](const YesInput& in) {
        if (in.number > 0) {
            obj_request_withdraw* r = eng::game().create<obj_request_withdraw>(0, 0);
            // The amount is filled in before the post timer can run, because on_timer reads it
            // when posting.
            r->withdrawed_gold = std::to_string(in.number);
            r->set_timer(obj_request_withdraw::kPostTimer, obj_request_donate::kPostFrames);
        }
        clear_dialog_state();
    };
    register_dialog_kind(kind::withdraw, withdraw);

    DialogKindActions war;
    war.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::war_title), txt(Txt::war_explanation), txt(Txt::war_question, {d.arg1}));
    };
    war.yes = [](const YesInput&) {
        // This refers to click itself, not to a copy, so it has to be used before
        // clear_dialog_state.
        const std::string& id = gs().click;
        // A click that is no positive number starts nothing. The loop compares text, so an
        // allianceID of 42 needs the click "42".
        if (dialog_whole(id) > 0)
            for (obj_declareWar* w : eng::game().all<obj_declareWar>())
                if (std::to_string(w->allianceID) == id) w->set_timer(0, 1);
        clear_dialog_state();
    };
    register_dialog_kind(kind::declareWar, war);

    DialogHooks& hooks = dialog_hooks();
    hooks.cancelled.push_back([] {
        remove_every<obj_send_spy>();
        remove_every<obj_message>();
        remove_every<obj_send_attack>();
    });
    hooks.alliance_gold = []() -> std::optional<long long> {
        const obj_getMyAllianceInfo* info = eng::game().first<obj_getMyAllianceInfo>();
        // No value means that the gold is unknown, which differs from a treasury of 0.
        if (!info) return std::nullopt;
        return dialog_whole(info->allianceGold);
    };
}

}  // namespace kv
