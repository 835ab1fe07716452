#include "core/obj_yes.hpp"

#include <string>
#include <type_traits>
#include <vector>

#include "core/assets_ids.hpp"
#include "core/client_config.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/purchases.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/lists.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_new_place.hpp"
#include "rivals/obj_request_attack.hpp"
#include "rivals/obj_request_donate.hpp"
#include "rivals/obj_request_withdraw.hpp"
#include "rivals/send_join_leave.hpp"
#include "village/obj_training.hpp"
#include "village/obj_txt.hpp"

// Objects of screens still to come that a YES touches; each is taken in once its screen has it.
#if __has_include("village/obj_house.hpp")
#include "village/obj_house.hpp"
#define KV_HAVE_HOUSE 1
#endif
#if __has_include("village/obj_back.hpp")
#include "village/obj_back.hpp"
#define KV_HAVE_BACK 1
#endif
#if __has_include("rivals/obj_goToMyAlliance.hpp")
#include "rivals/obj_goToMyAlliance.hpp"
#define KV_HAVE_GO_TO_MY_ALLIANCE 1
#endif
#if __has_include("rivals/obj_alliance.hpp")
#include "rivals/obj_alliance.hpp"
#define KV_HAVE_ALLIANCE 1
#endif
#if __has_include("rivals/obj_removePlayer.hpp")
#include "rivals/obj_removePlayer.hpp"
#define KV_HAVE_REMOVE_PLAYER 1
#endif

namespace kv {

namespace {

bool update_prompt_stands() {
    return eng::game().exists<obj_askUpdate>();
}

template <class T>
void set_timer_of_first(int k, int frames) {
    if (T* t = eng::game().first<T>()) t->set_timer(k, frames);
}

void open_page(const std::string& url) {
    if (eng::Browser* b = eng::game().services().browser) b->open(url);
}

void send_order(const std::string& target, const std::string& village, int soldiers,
                const std::string& distance) {
    auto* order = eng::game().create<obj_request_attack>(0, 0);
    order->attacking_pid = target;
    order->defending_pid = village;
    order->attack_army_sp = soldiers;
    order->distance = distance;
    order->set_timer(0, 2);
}

// The houses and the status panel are laid out anew after a house is built.
void rebuild_houses() {
    set_timer_of_first<obj_txt>(1, 1);
#ifdef KV_HAVE_HOUSE
    remove_every<obj_house>();
#endif
#ifdef KV_HAVE_BACK
    set_timer_of_first<obj_back>(0, 1);
#endif
    remove_every<obj_training>();
}

void colonise() {
    GameState& s = gs();
    pay_colony(s);
    ini_write_real(key::FreeVillage, s.FreeVillage);
    if (eng::Dialogs* d = eng::game().services().dialogs) d->show_message(txt(Txt::colonise_message));
    play_snd(snd_victory);
}

void leave_alliance(const obj_q* dialog) {
    GameState& s = gs();
    if (dialog && dialog->arg1 == "throwOut") {
        send_join_leave("", s.click, -1, dialog->arg3);
    } else {
        send_join_leave(s.PlayerId, s.click, -1, "");
#ifdef KV_HAVE_GO_TO_MY_ALLIANCE
        remove_every<obj_goToMyAlliance>();
#endif
#ifdef KV_HAVE_ALLIANCE
        // The table may keep the treasury as a number or as the reply's text; either way it reads 0.
        auto zero = [](auto& gold) {
            if constexpr (std::is_arithmetic_v<std::remove_reference_t<decltype(gold)>>)
                gold = 0;
            else
                gold = "0";
        };
        for (obj_alliance* a : eng::game().all<obj_alliance>()) zero(a->allianceGold);
#endif
    }
#ifdef KV_HAVE_REMOVE_PLAYER
    remove_every<obj_removePlayer>();
#endif
    s.question_exist = 0;
}

}  // namespace

void obj_yes::on_create() {
    sprite_index = spr("spr_yes");
    image_index = 0;
    image_speed = 0;
    depth = obj_q::kButtonDepth;
    // The picker and the house gate belong to the question dialog: the leave dialog and the update
    // prompt keep their YES whatever an earlier screen left in q and click.
    if (game().exists<obj_exit>() || update_prompt_stands()) return;
    const GameState& s = gs();
    if (s.q == kind::barrack && s.click == purchase::hirespearman) {
        game().create<obj_plus_minus>(game().room_width() / 2.0, y);
    } else if (is_soldier_kind(s.q) || s.q == kind::donate || s.q == kind::withdraw) {
        const obj_q* dialog = game().first<obj_q>();
        game().create<obj_plus_minus>(dialog ? dialog->x : x - obj_q::kButtonDx, y);
    }
    if (s.click == purchase::house && house_gate_withholds(s)) destroy();
}

void obj_yes::on_press() {
    image_index = 1;
    play_snd(snd_click);
    if (update_prompt_stands()) {
        eng::Os* os = game().services().os;
        bool desktop = !os || os->kind() == eng::OsKind::Desktop;
        open_page(desktop ? cfg().portal_page : cfg().store_page);
    }
}

void obj_yes::on_release() {
    if (game().exists<obj_exit>())
        set_timer(kActTimer, kLeaveFrames);
    else if (!update_prompt_stands())
        set_timer(kActTimer, 1);
}

void obj_yes::on_timer(int k) {
    if (k == kActTimer) act();
}

void obj_yes::act() {
    eng::Game& g = game();
    GameState& s = gs();
    const std::string q = s.q;
    const obj_q* dialog = g.first<obj_q>();
    const obj_plus_minus* picker = g.first<obj_plus_minus>();
    const int number = picker ? picker->number : 0;
    auto clear = [&] {
        s.q.clear();
        s.click.clear();
        s.question_exist = 0;
    };

    if (g.exists<obj_exit>()) {
        g.game_end();
    } else if (q == kind::attack) {
        if (number > 0) {
            std::vector<std::string> f = proto::string_split("|", s.click, 0);
            f.resize(3);
            send_order(f[0], f[1], number, f[2]);
        }
        clear();
    } else if (q == kind::relocate) {
        if (number > 0) send_order(s.PlayerId, dialog ? dialog->arg1 : "", number, s.click);
        clear();
    } else if (q == kind::showEnemyRP || q == kind::donateArmyToRP) {
        if (number > 0) send_order(dialog ? dialog->arg1 : "", "-1", number, s.click);
        clear();
    } else if (q == kind::rate) {
        open_page(cfg().store_page);
        clear();
    } else if (q == kind::join) {
        send_join_leave(s.PlayerId, s.click, 1, "");
        s.question_exist = 0;
    } else if (q == kind::leave) {
        leave_alliance(dialog);
    } else if (q == kind::newgame) {
        set_timer_of_first<obj_Starting_Game>(3, 1);
    } else if (q == kind::donate) {
        if (number > 0) {
            auto* r = g.create<obj_request_donate>(0, 0);
            r->donating_gold = std::to_string(number);
            r->set_timer(0, 2);
        }
        clear();
    } else if (q == kind::withdraw) {
        if (number > 0) {
            auto* r = g.create<obj_request_withdraw>(0, 0);
            r->withdrawed_gold = std::to_string(number);
            r->set_timer(0, 2);
        }
        clear();
    } else if (q == kind::declareWar) {
        if (dialog_whole(s.click) > 0)
            for (obj_declareWar* w : g.all<obj_declareWar>())
                if (std::to_string(w->allianceID) == s.click) w->set_timer(0, 1);
        clear();
    } else if (q == kind::researchAlliancePlace) {
        for (obj_new_place* p : g.all<obj_new_place>()) p->set_timer(0, 1);
        clear();
    } else {
        if (q == kind::shop || q == kind::barrack) {
            for (int i = 0; i < 4; ++i) play_snd(snd_coins);
            const std::string what = s.click;
            apply_purchase(what, s, number, picker ? picker->gold : s.money);
            if (what == purchase::house) rebuild_houses();
        } else if (q == kind::newvillage && s.lvl >= 26) {
            colonise();
        }
        // The upload's waiting indicator holds the lock until the server has the new state.
        g.create<obj_send_and_save>(0, 0);
        s.q.clear();
        s.click.clear();
    }

    remove_every<obj_q>();
    remove_every<obj_plus_minus>();
    remove_every<obj_cancel>();
    destroy();
}

void obj_yes::on_draw() {
    draw_button_label(*this, kLabel);
}

}  // namespace kv
