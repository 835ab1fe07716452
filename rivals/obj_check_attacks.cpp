/*
 * Reads one list reply into the game state, the rows on the page and the Recall buttons. on_create
 * sends the request and starts the recall timer; on_http stores the reply and leaves the reading
 * to a timer. That tick has read_march_list sort the records, then applies the result to the game
 * state and keeps the rows. The recall tick and on_draw both index those rows, so a button and its
 * line share row_y.
 */
#include "rivals/obj_check_attacks.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/lists.hpp"
#include "rivals/battle_requests.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_recall.hpp"

namespace kv {

namespace {

constexpr int kFields = 8;
constexpr int kReadTimer = 0, kRecallTimer = 1;
// Columns of a row from the list's left edge: kind, name, from, soldiers, fourth, to, time left. The
// first leaves room for a Recall button, the last ends short of the page's right-hand buttons.
constexpr double kColumns[] = {24, 100, 225, 265, 305, 340, 375};

// Red covers incoming marches and also any kind that is neither of the two named here.
eng::Colour kind_colour(const std::string& kind) {
    if (kind == obj_check_attacks::kOwnAttack) return eng::c_blue;
    if (kind == obj_check_attacks::kRelocation) return eng::c_green;
    return eng::c_red;
}

}  // namespace

int current_village_number(const std::string& village) {
    return village.empty() ? 1 : int(dialog_whole(village));
}

// Works on the text alone and changes no game state. For village 1, the reply
// "7|defending|Bob|x|50|2|1|30~" gives count 1, one row and armed 0; with a time left of 0 the
// same record would put 7 in due and leave rows empty.
MarchListReading read_march_list(const std::string& reply, int current_village) {
    MarchListReading m;
    int tildes = int(std::count(reply.begin(), reply.end(), '~'));
    bool any = false;
    long long armed_army = 0;
    for (const std::string& record : proto::string_split("~", reply, 0)) {
        std::vector<std::string> f = proto::string_split("|", record, 0);
        if (int(f.size()) < kFields) continue;
        any = true;
        AttackListRow row{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        // A due march never enters rows, so it is neither drawn nor able to arm the defence.
        if (dialog_whole(row.time_left) <= 0) {
            m.due.push_back(int(dialog_whole(row.battle_id)));
            continue;
        }
        // Only while no soldiers are armed yet: the first march on this village is the one defended.
        if (armed_army == 0 && row.kind == obj_check_attacks::kIncoming &&
            dialog_whole(row.to) == current_village) {
            // Taken before the push, the size is the index this row is about to get.
            m.armed = int(m.rows.size());
            armed_army = dialog_whole(row.soldiers);
        }
        m.rows.push_back(std::move(row));
    }
    // A reply without a single march (a refusal, a stray text) is no list: the story stays.
    if (any) m.count = tildes;
    return m;
}

void obj_check_attacks::on_create() {
    x = kX;
    y = kY;
    count = -1;
    shown = true;
    rows.clear();
    sprite_index = spr("spr_check_attacks");
    image_speed = 0;
    attackHandle = check_attacks(gs().PlayerId);
    set_timer(kRecallTimer, kRecallFrames);
}

void obj_check_attacks::on_http(const eng::HttpReply& r) {
    if (!attackHandle.ok(r) || is_no_connection(r.text)) return;
    reply = r.text;
    set_timer(kReadTimer, 1);
}

void obj_check_attacks::on_timer(int k) {
    eng::Game& g = game();
    if (k == kReadTimer) {
        GameState& s = gs();
        MarchListReading m = read_march_list(reply, current_village_number(s.village));
        if (m.count < 0) return;
        count = m.count;
        // The armed battle is cleared first, so that a list without a march on this village leaves
        // no earlier attack in the game state.
        s.BattleID = 0;
        s.AttackingArmy = 0;
        s.AttackingName.clear();
        for (int id : m.due) execute_battle(id);
        rows = std::move(m.rows);
        if (m.armed >= 0) {
            // armed counts within the live rows, so it is valid only against the vector just moved
            // from the same reading.
            const AttackListRow& a = rows[size_t(m.armed)];
            s.AttackingArmy = int(dialog_whole(a.soldiers));
            s.AttackingName = a.name;
            s.BattleID = int(dialog_whole(a.battle_id));
            audio_pause_sound(snd_game);
            audio_stop_all();
            play_musik(snd_drums_of_war);
        }
        shown = !rows.empty();
        // Timer 1 is the battle button's ask timer; the 30 frames put its request after the
        // execute_battle calls above.
        for (obj_battle_history* b : g.all<obj_battle_history>()) b->set_timer(1, kReportFrames);
        return;
    }
    if (k == kRecallTimer) {
        // The buttons need rows to stand beside, so the tick repeats every 15 frames until a list
        // with live marches is in. After creating them it is not set again, which keeps the
        // buttons from doubling.
        if (count < 0 || !shown) {
            set_timer(kRecallTimer, kRecallFrames);
            return;
        }
        int n = std::min(int(rows.size()), kShownRows);
        for (int i = 0; i < n; ++i) {
            const AttackListRow& row = rows[size_t(i)];
            if (row.kind != kOwnAttack) continue;
            auto* b = g.create<obj_recall>(x, row_y(i));
            b->attackID = int(dialog_whole(row.battle_id));
            b->attackSpearmen = int(dialog_whole(row.soldiers));
            b->attackerVillage = int(dialog_whole(row.from));
        }
    }
}

void obj_check_attacks::on_draw() {
    if (count < 0 || !shown) return;
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_set_alpha(1);
    int n = std::min(int(rows.size()), kShownRows);
    for (int i = 0; i < n; ++i) {
        const AttackListRow& r = rows[size_t(i)];
        eng::draw_set_colour(kind_colour(r.kind));
        // The order follows kColumns, not the struct: soldiers comes before fourth, and battle_id
        // is left out.
        const std::string* texts[] = {&r.kind, &r.name, &r.from, &r.soldiers, &r.fourth, &r.to, &r.time_left};
        for (int c = 0; c < 7; ++c) eng::draw_text(x + kColumns[c], row_y(i), *texts[c]);
    }
}

void obj_check_attacks::on_destroy() {
    // The Recall buttons are separate instances and would otherwise stay behind when the list
    // goes.
    remove_every<obj_recall>();
}

}  // namespace kv
