#include "rivals/rivals_dialogs.hpp"

#include <optional>
#include <string>

#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_new_place.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"

namespace kv {

namespace {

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

    register_dialog_kind(kind::join, texts(Txt::join_title, Txt::join_explanation, Txt::join_question));

    DialogKindActions leave;
    leave.draw = [](const obj_q& d) {
        if (d.arg1 == "throwOut")
            dialog_texts(d, txt(Txt::throwout_title), txt(Txt::throwout_explanation, {d.arg2}), "");
        else
            dialog_texts(d, txt(Txt::leave_title), txt(Txt::leave_explanation), txt(Txt::leave_question));
    };
    register_dialog_kind(kind::leave, leave);

    DialogKindActions research;
    research.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::research_title), txt(Txt::research_explanation),
                     txt(Txt::research_question, {d.arg1}));
    };
    research.yes = [](const YesInput&) {
        for (obj_new_place* p : eng::game().all<obj_new_place>()) p->set_timer(0, 1);
        clear_dialog_state();
    };
    register_dialog_kind(kind::researchAlliancePlace, research);

    DialogKindActions donate = texts(Txt::donate_title, Txt::donate_explanation, Txt::donate_question);
    donate.yes_made = make_picker_under_dialog;
    register_dialog_kind(kind::donate, donate);

    DialogKindActions withdraw;
    withdraw.draw = [](const obj_q& d) {
        dialog_line(d.x, d.y + obj_q::kTitleDy, txt(Txt::withdraw_title), obj_q::kTitle);
        dialog_line(d.x, d.y - 110, txt(Txt::withdraw_explanation), 1);
        dialog_line(d.x, d.y + 20, txt(Txt::withdraw_question), 1);
    };
    withdraw.yes_made = make_picker_under_dialog;
    register_dialog_kind(kind::withdraw, withdraw);

    DialogKindActions war;
    war.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::war_title), txt(Txt::war_explanation), txt(Txt::war_question, {d.arg1}));
    };
    war.yes = [](const YesInput&) {
        const std::string& id = gs().click;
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
        if (!info) return std::nullopt;
        return dialog_whole(info->allianceGold);
    };
}

}  // namespace kv
