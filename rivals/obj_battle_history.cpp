/*
 * Turns a server reply into a message, sounds and a picture. A request goes out on creation or on
 * kAskTimer; on_http keeps an accepted reply and starts kShowTimer, whose tick splits it and
 * passes the report to battle_report. That function only decides what to show, and on_timer
 * carries it out. The held report also steers on_draw.
 */
#include "rivals/obj_battle_history.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/lists.hpp"
#include "rivals/battle_requests.hpp"
#include "rivals/rivals_rooms.hpp"
#include "rivals/rm_battles.hpp"

namespace kv {

namespace {

constexpr int kShowTimer = 0, kAskTimer = 1;
constexpr const char* kWin = "win";
constexpr const char* kDefenderWin = "defenderWin";

}  // namespace

// A report too short for its form returns early with what was decided so far: "win~500~Bob" gives
// the victory sound alone, and "lost" gives nothing.
ReportShown battle_report(const std::string& report) {
    ReportShown out;
    std::vector<std::string> f = proto::string_split("~", report, 0);
    if (f.size() < 3) return out;
    if (f[0] == kWin) {
        out.victory_sound = true;
        if (f.size() < 4) return out;
        // For "win~500~Bob~20" gold is 500 and points 20, so the text names both and two coin
        // sounds follow. Points without gold bring no coins.
        long long gold = dialog_whole(f[1]), points = dialog_whole(f[3]);
        const std::string& name = f[2];
        if (gold > 0 && points > 0) {
            out.text = "Congratulation My Lord, you earned (" + f[1] + ") Gold and (" + f[3] +
                       ") Military Points from your attack against " + name;
            out.coins = 2;
        } else if (gold > 0) {
            out.text =
                "Congratulation My Lord, you earned (" + f[1] + ") Gold from your attack against " + name;
            out.coins = 2;
        } else if (points > 0) {
            out.text = "My Lord, you earned (" + f[3] + ") Military Points from your attack against " + name;
        }
        return out;
    }
    // A "defenderWin" report shows nothing. In the remaining form a last field of 1 reports the
    // village lost, whatever the amount says.
    if (f[0] == kDefenderWin || f.size() < 5) return out;
    const std::string &amount = f[1], &village = f[2], &attacker = f[3];
    if (dialog_whole(f[4]) == 1) {
        out.text = "Bad news my Lord! we lost Village " + village + " from " + attacker + "'s attack";
    } else if (dialog_whole(amount) > 0) {
        out.text = "My Lord, we received (" + amount + ") Damage in Village " + village + " from " +
                   attacker + "'s attack";
        out.coins = 2;
    } else {
        out.text = "My Lord, we lost (" + amount + ") Population in Village " + village + " from " +
                   attacker + "'s attack";
    }
    return out;
}

void obj_battle_history::on_create() {
    MainPageButton::on_create();
    // The base on_create can end this instance, and then no request may go out for it.
    if (!alive()) return;
    report.clear();
    image_speed = 0;
    CheckNewBattle = check_new_battles();
}

void obj_battle_history::on_http(const eng::HttpReply& r) {
    if (!CheckNewBattle.ok(r)) return;
    reply = r.text;
    if (!reply.empty()) set_timer(kShowTimer, 1);
}

void obj_battle_history::on_timer(int k) {
    if (k == kAskTimer) {
        // obj_check_attacks starts this timer after reading its list, so a battle it has just
        // settled can still be reported here.
        CheckNewBattle = check_new_battles();
        return;
    }
    if (k != kShowTimer) return;
    image_speed = 1.0 / kCycleFrames;
    // Only a new report is shown: a reply without one never brings the last report back.
    if (reply.find("||") == std::string::npos) return;
    // "42||win~500~Bob~20" gives "42" to update_battle_seen and the rest to battle_report.
    std::vector<std::string> pieces = proto::string_split("||", reply, 0);
    report = pieces[1];
    update_battle_seen(pieces[0]);
    ReportShown shown = battle_report(report);
    if (shown.victory_sound) play_snd(snd_victory);
    if (!shown.text.empty())
        if (eng::Dialogs* d = game().services().dialogs) d->show_message(shown.text);
    for (int i = 0; i < shown.coins; ++i) play_snd(snd_coins);
}

void obj_battle_history::on_release() {
    if (gs().question_exist != 0) return;
    blackbox(0, 0, 0, 0, 0, 0, 1, 0);
    play_snd(snd_click);
    goto_room(kBattlesRoom);
}

void obj_battle_history::on_draw() {
    draw_self();
    // The report is held until another reply with "||" replaces it, so the picture is drawn on
    // each frame until then.
    if (report != kLostReport) return;
    const eng::Game& g = game();
    eng::draw_sprite(spr("spr_village_lost"), 0, g.room_width() / 2.0, g.room_height() / 2.0);
}

}  // namespace kv
