// End to end: Aldren attacks Brynja against a real server. Her main page lists the march coming and arms
// the defence, she fights it and the result reaches the server; each reads his report and finds the battle
// in the realm's list; Aldren recalls a second march and his soldiers come home.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/server_request.hpp"
#include "core/sounds.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "rivals/obj_get_all_battles.hpp"
#include "rivals/obj_recall.hpp"
#include "rivals/rm_battles.hpp"
#include "rivals_session.hpp"

namespace {

using namespace kv;
using kve2e::Player;
using kve2e::Rivals;
using kve2e::Session;

// Posts a request outside any screen and waits for the server's answer.
std::string ask(Session& s, proto::Ep ep, const RequestValues& values, const char* path) {
    int before = s.http.replies_from(path);
    post_request(ep, values);
    if (!s.until([&] { return s.http.replies_from(path) > before; })) return "(no reply)";
    return s.http.reply_from(path)->reply.text;
}

// The attack order the map's village details give, from main village to main village.
std::string attack(Session& s, const Player& from, const Player& to, int soldiers) {
    s.catch_breath();
    return ask(s, proto::Ep::sendAttack,
               {{"attacking_pid", from.id},
                {"defending_pid", to.id},
                {"attack_army_sp", std::to_string(soldiers)},
                {"a_village_nbr", "1"},
                {"d_village_nbr", "1"},
                {"realm", "1"},
                {"distance", "300"}},
               "sendAttack.php");
}

// The march list of a main page built anew, once read.
obj_check_attacks* fresh_march_list(Session& s) {
    s.catch_breath();
    s.g.room_goto(s.g.room_id(kMainRoom));
    s.world.run_frames(1);
    if (!s.until([&] {
            const obj_check_attacks* l = s.g.first<obj_check_attacks>();
            return s.page_ready() && l && l->count >= 0;
        }))
        return nullptr;
    return s.g.first<obj_check_attacks>();
}

// The row of a march by its kind and the other side's name: a monster castle's marches share the list.
const AttackListRow* row_of(const obj_check_attacks& list, const char* kind, const std::string& name) {
    for (const AttackListRow& r : list.rows)
        if (r.kind == kind && r.name == name) return &r;
    return nullptr;
}

// Whether the report of that battle has reached the battles button; it is marked seen as it arrives.
bool report_arrived(Session& s, const std::string& battle_id) {
    return s.until([&] {
        for (const auto& d : s.http.done)
            if (d.url.find("checkNewBattles.php") != std::string::npos &&
                d.reply.text.rfind(battle_id + "||", 0) == 0)
                return s.http.reply_from("updateBattleSeen.php") != nullptr;
        return false;
    });
}

bool message_shown(Session& s, const std::string& text) {
    return s.until([&] {
        for (const std::string& t : s.dialogs.texts(eng::DialogKind::Message))
            if (t == text) return true;
        return false;
    });
}

// The battle list from the battles button; true once its first page is laid out.
bool battle_list(Session& s) {
    obj_battle_history* b = s.g.first<obj_battle_history>();
    if (!b || !s.until([&] { return s.idle(); })) return false;
    s.catch_breath();
    s.tap(b);
    return s.until([&] {
        const obj_get_all_battles* l = s.g.first<obj_get_all_battles>();
        return s.in(kBattlesRoom) && l && l->recordCount >= 0;
    });
}

bool drawn_in(Session& s, const std::string& text, eng::Colour colour) {
    s.world.run_frames(1);
    const eng::DrawCmd* t = s.world.text(text);
    return t && t->colour == colour;
}

TEST_F(Rivals, AnAttackIsDefendedReportedListedAndASecondOneRecalled) {
    Player a{{}, "Aldren", "", 1}, b{{}, "Brynja", "", 2};
    {
        // Past the protection of the first levels, with her village on the map.
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        b.id = gs().PlayerId;
        ASSERT_TRUE(s.named(b.name, 12));
    }
    // Three days away: no monster castle marches on her village until she is seen again, so Aldren's
    // march is the one she defends.
    clock.lead_by(73 * 3600);

    std::string first;
    {
        Session s(a, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        a.id = gs().PlayerId;
        ASSERT_TRUE(s.named(a.name, 12));
        ASSERT_EQ(attack(s, a, b, 4), "sendAttackOK");
        obj_check_attacks* list = fresh_march_list(s);
        ASSERT_NE(list, nullptr);
        const AttackListRow* own = row_of(*list, obj_check_attacks::kOwnAttack, b.name);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->soldiers, "4");
        EXPECT_EQ(own->to, "1");
        first = own->battle_id;
        EXPECT_TRUE(drawn_in(s, b.name, eng::c_blue));
        // On to some 45 seconds before it arrives: a castle's march set out later comes later.
        clock.lead_by(std::stod(own->time_left) - 45);
    }

    {
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        // The page's buttons, the list among them, follow the village's download.
        obj_check_attacks* list = nullptr;
        ASSERT_TRUE(s.until([&] {
            list = s.g.first<obj_check_attacks>();
            return list && list->count >= 0;
        }));
        const AttackListRow* coming = row_of(*list, obj_check_attacks::kIncoming, a.name);
        ASSERT_NE(coming, nullptr);
        EXPECT_EQ(coming->battle_id, first);
        EXPECT_EQ(gs().BattleID, std::stoi(first));
        EXPECT_EQ(gs().AttackingArmy, 4);
        EXPECT_EQ(gs().AttackingName, a.name);
        EXPECT_TRUE(drawn_in(s, a.name, eng::c_red));
        // The page's music has given way to the war drums.
        const eng::Assets& sounds = s.g.assets();
        EXPECT_GT(s.world.audio().sounding(sounds.sound(sound_name(snd_drums_of_war))), 0);
        EXPECT_EQ(s.world.audio().sounding(sounds.sound(sound_name(snd_game))), 0);

        // The server takes a result only once the defence has stood armed for a while.
        clock.lead_by(11);
        ASSERT_TRUE(s.clear_the_field(0));
        ASSERT_TRUE(s.leave_victory_for(kMainRoom));
        ASSERT_NE(s.http.reply_from("battleResult.php"), nullptr);
        EXPECT_EQ(s.http.reply_from("battleResult.php")->reply.text, "1");
        EXPECT_EQ(gs().AttackingArmy, 0);
        EXPECT_EQ(gs().BattleID, 0);

        // The rebuilt page's battles button brings the report of the held village.
        ASSERT_TRUE(report_arrived(s, first));
        EXPECT_TRUE(message_shown(s, "My Lord, we lost (0) Population in Village 1 from Aldren's attack"));
        ASSERT_TRUE(battle_list(s));
        EXPECT_TRUE(drawn_in(s, a.name, eng::c_red));
        EXPECT_TRUE(drawn_in(s, b.name, eng::c_red));
    }

    {
        Session s(a, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        // The defender held: no box to show, but the report is marked seen all the same.
        ASSERT_TRUE(report_arrived(s, first));
        for (const std::string& t : s.dialogs.texts(eng::DialogKind::Message))
            EXPECT_EQ(t.find("Brynja"), std::string::npos) << t;
        ASSERT_TRUE(battle_list(s));
        EXPECT_TRUE(drawn_in(s, b.name, eng::c_red));

        s.catch_breath();
        s.world.key(eng::Key::Escape);
        ASSERT_TRUE(s.until([&] { return s.page_ready(); }));
        ASSERT_EQ(attack(s, a, b, 3), "sendAttackOK");
        obj_check_attacks* list = fresh_march_list(s);
        ASSERT_NE(list, nullptr);
        const AttackListRow* own = row_of(*list, obj_check_attacks::kOwnAttack, b.name);
        ASSERT_NE(own, nullptr);
        const int second = std::stoi(own->battle_id);
        obj_recall* recall = nullptr;
        ASSERT_TRUE(s.until([&] {
            for (obj_recall* r : s.g.all<obj_recall>())
                if (r->attackID == second) recall = r;
            return recall != nullptr;
        }));
        EXPECT_EQ(recall->attackSpearmen, 3);
        const int home = gs().recruit_spearman;
        const long long points = gs().military_points;

        const int lists = s.http.replies_from("checkAttacks.php");
        s.dialogs.answer_yes();
        s.tap(recall);
        ASSERT_TRUE(s.until([&] { return s.http.reply_from("recallAttack.php") != nullptr && s.idle(); }));
        EXPECT_EQ(s.http.reply_from("recallAttack.php")->reply.text, "1");
        EXPECT_EQ(gs().recruit_spearman, home + 3);
        EXPECT_EQ(gs().military_points, points - recall_penalty(3));

        // The list is asked again and no longer holds the march.
        ASSERT_TRUE(s.until([&] { return s.http.replies_from("checkAttacks.php") > lists; }));
        s.world.run_frames(2);
        list = s.g.first<obj_check_attacks>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(row_of(*list, obj_check_attacks::kOwnAttack, b.name), nullptr);
        EXPECT_FALSE(s.g.exists<obj_recall>());

        // The server's village has them too: the next page's download brings the same soldiers.
        const int downloads = s.http.replies_from("getPlayerVillage.php");
        s.catch_breath();
        s.g.room_goto(s.g.room_id(kMainRoom));
        ASSERT_TRUE(s.until(
            [&] { return s.http.replies_from("getPlayerVillage.php") > downloads && s.page_ready(); }));
        EXPECT_EQ(gs().recruit_spearman, home + 3);
    }
}

}  // namespace
