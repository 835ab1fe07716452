// The march list on the main page: its rows by kind, the defence it arms, the due marches it settles,
// the Recall buttons and the recall's answers.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "rivals/obj_recall.hpp"
#include "rivals_world.hpp"

namespace {

using namespace kv;
using rtest::RivalsWorld;

// Plays the server to the march list and its Recall buttons. row() writes a march as eight fields,
// from its id to the time left, and answered_list() makes a list and replies to its ask. The tests
// then read what the list did: rows and buttons, posts to executeBattle.php for marches that are
// due, and the army, name and battle id it puts in gs() for a march on the current village. The
// recall tests make the button by hand and follow spearmen, points and the lock until the answer
// or the time-out.
std::string row(int id, const char* kind, const char* name, int soldiers, int from, int to, int left) {
    return std::to_string(id) + "|" + kind + "|" + name + "|->|" + std::to_string(soldiers) + "|" +
           std::to_string(from) + "|" + std::to_string(to) + "|" + std::to_string(left);
}

// A list made on the main page and answered.
obj_check_attacks* answered_list(RivalsWorld& w, const std::string& reply) {
    obj_check_attacks* list = w.game().create<obj_check_attacks>(0, 0);
    // The list asks in its first frame, and there must be an ask before it can be answered.
    w.run(1);
    w.answer("checkAttacks.php", reply);
    w.run(2);
    return list;
}

TEST(MarchList, AsksOnceWithTheRawFlagAndReadsRowsByKind) {
    RivalsWorld w;
    obj_check_attacks* list = w.game().create<obj_check_attacks>(0, 0);
    // The list goes to its own place, whatever position it was created at.
    EXPECT_EQ(list->x, obj_check_attacks::kX);
    EXPECT_EQ(list->y, obj_check_attacks::kY);
    w.run(1);
    const eng::FakeRequest* asked = w.http.last_to("Battle/checkAttacks.php");
    ASSERT_NE(asked, nullptr);
    // The plus is sent as it stands, not escaped, so the raw body is searched instead of the
    // decoded field.
    EXPECT_NE(asked->body.find("noExecute=1+&"), std::string::npos) << asked->body;
    EXPECT_EQ(asked->field("pid"), gs().PlayerId);

    const std::string reply = row(5, "attacking", "Brynja", 40, 1, 2, 300) + "~" +
                              row(6, "Relocate", "Aldren", 12, 1, 2, 200) + "~" +
                              row(7, "defending", "Mighty Castle", 30, 3, 2, 100) + "~" + "short|record";
    w.answer("checkAttacks.php", reply);
    // Enough frames to show a second ask if there were one. The two-field record is dropped and
    // leaves three rows.
    w.run(200);
    EXPECT_EQ(list->count, 3);
    ASSERT_EQ(list->rows.size(), 3u);
    struct Case {
        const char* text;
        eng::Colour colour;
    };
    const Case shown[] = {
        {"attacking", eng::c_blue}, {"Relocate", eng::c_green}, {"Mighty Castle", eng::c_red}};
    for (const Case& c : shown) {
        const eng::DrawCmd* t = w.text(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->colour, c.colour) << c.text;
    }
    // The defence aims at village 2, not at the main village; only the own attack has a Recall button.
    EXPECT_EQ(gs().AttackingArmy, 0);
    EXPECT_EQ(w.game().count<obj_recall>(), 1);
    EXPECT_EQ(w.http.count_to("checkAttacks.php"), 1) << "asked once";
}

TEST(MarchList, ArmsTheFirstMarchOnTheCurrentVillageWithItsArmyAndName) {
    struct Case {
        const char* village;
        std::string reply;
        int army, battle;
        const char* name;
    };
    // The first match in the list wins, not the nearest: battle 9 with 60 left is taken before
    // battle 10 with 30. In village 2 the march on village 1 is passed over. An own attack arms
    // nothing.
    const Case cases[] = {
        {"", row(9, "defending", "Brynja", 25, 1, 1, 60) + "~" + row(10, "defending", "Olvir", 50, 2, 1, 30),
         25, 9, "Brynja"},
        {"2",
         row(9, "defending", "Brynja", 25, 1, 1, 60) + "~" +
             row(11, "defending", "Mighty Castle", 44, 2, 2, 30),
         44, 11, "Mighty Castle"},
        {"", row(12, "defending", "Brynja", 25, 1, 1, 0), 0, 0, ""},  // due: settled instead
        {"", row(13, "attacking", "Brynja", 25, 1, 1, 90), 0, 0, ""},
    };
    for (const Case& c : cases) {
        RivalsWorld w;
        gs().village = c.village;
        // Left-overs of an earlier march. Cases that arm nothing must clear these three as well.
        gs().AttackingArmy = 7;
        gs().AttackingName = "earlier";
        gs().BattleID = 3;
        // The usual music plays first, so that the drums can be seen to replace it.
        play_musik(snd_game);
        answered_list(w, c.reply);
        EXPECT_EQ(gs().AttackingArmy, c.army) << c.reply;
        EXPECT_EQ(gs().BattleID, c.battle) << c.reply;
        EXPECT_EQ(gs().AttackingName, c.name) << c.reply;
        int drums = w.game().assets().sound(sound_name(snd_drums_of_war));
        EXPECT_EQ(w.world.audio().sounding(drums) > 0, c.army > 0) << c.reply;
        if (c.army > 0) {
            EXPECT_EQ(w.world.audio().sounding(w.game().assets().sound(sound_name(snd_game))), 0);
        }
    }
}

TEST(MarchList, SettlesDueMarchesAndHidesAListWithNothingLive) {
    RivalsWorld w;
    // Level 12 keeps the battles button standing in the main village. It is needed here because it
    // fetches the reports of the settled marches.
    gs().lvl = 12;
    w.game().create<obj_battle_history>(600, 220);
    w.run(1);
    obj_check_attacks* list = answered_list(
        w, row(21, "attacking", "Brynja", 5, 1, 2, 0) + "~" + row(22, "defending", "Olvir", 5, 2, 1, -4));
    // A march is due at 0 and below, so both are posted, in list order with 22 last.
    EXPECT_EQ(w.http.count_to("executeBattle.php"), 2);
    EXPECT_EQ(w.http.last_to("executeBattle.php")->field("battleId"), "22");
    // With both marches settled, count is 1 and so not the number of rows. It only has to differ
    // from the -1 of a list that has read nothing.
    EXPECT_EQ(list->count, 1) << "read, so the story gives way";
    EXPECT_FALSE(list->shown);
    EXPECT_EQ(gs().AttackingArmy, 0);
    EXPECT_FALSE(w.world.shows_text("attacking"));
    // 30 frames after the reading the battles button asks for the reports just settled.
    int asked = w.http.count_to("checkNewBattles.php");
    w.run(29);
    EXPECT_EQ(w.http.count_to("checkNewBattles.php"), asked);
    w.run(1);
    EXPECT_EQ(w.http.count_to("checkNewBattles.php"), asked + 1);
}

// Without a readable march the list changes nothing: an army already armed stays armed, whereas a
// list that was read and holds no attack on the village clears it.
TEST(MarchList, AnAnswerWithoutAMarchIsNoList) {
    for (const char* reply : {"", "IOException", "NOK", "0"}) {
        RivalsWorld w;
        gs().AttackingArmy = 8;
        gs().AttackingName = "Brynja";
        gs().BattleID = 4;
        obj_check_attacks* list = answered_list(w, reply);
        EXPECT_EQ(list->count, -1) << reply;
        EXPECT_EQ(gs().AttackingArmy, 8) << reply;
        EXPECT_EQ(gs().BattleID, 4) << reply;
    }
}

TEST(MarchList, ShowsSixRowsAndRecallButtonsCarryTheirMarch) {
    RivalsWorld w;
    std::string reply;
    // Odd numbers are own attacks: 101, 103, 105 and 107. Only six rows are shown, so 107 gets no
    // button and three remain.
    for (int i = 0; i < 8; ++i) {
        if (i) reply += "~";
        reply += row(100 + i, i % 2 ? "attacking" : "defending", "N", 10 + i, 2, 3, 50);
    }
    obj_check_attacks* list = answered_list(w, reply);
    w.run(15);
    int names = 0;
    // The marches share the name N, so counting that text counts the rows drawn.
    for (const eng::DrawCmd* t : w.world.texts()) names += t->text == "N";
    EXPECT_EQ(names, obj_check_attacks::kShownRows);
    auto buttons = w.game().all<obj_recall>();
    ASSERT_EQ(buttons.size(), 3u) << "rows 2, 4 and 6 of the six shown";
    EXPECT_EQ(buttons[0]->attackID, 101);
    EXPECT_EQ(buttons[0]->attackSpearmen, 11);
    EXPECT_EQ(buttons[0]->attackerVillage, 2);
    // The button stands on its own march's row, here the second, which has index 1.
    EXPECT_EQ(buttons[0]->y, list->row_y(1));
    w.run(60);
    EXPECT_EQ(w.game().count<obj_recall>(), 3) << "made once";
    // The buttons are separate objects, and the list takes them along when it goes.
    list->destroy();
    w.run(1);
    EXPECT_EQ(w.game().count<obj_recall>(), 0);
}

// Fills in what the list would give a button: the march's id, its soldiers and the village they
// left. The id 31 is looked for in the post.
obj_recall* recall_button(RivalsWorld& w, int soldiers, int from) {
    auto* b = w.game().create<obj_recall>(100, 100);
    b->attackID = 31;
    b->attackSpearmen = soldiers;
    b->attackerVillage = from;
    return b;
}

TEST(Recall, PenaltyQuestionAndTheServersAnswers) {
    struct Case {
        int soldiers, from;
        const char* village;
        const char* answer;  // nullptr: the transport fails
        // The penalty is one point plus one for each full ten soldiers: 9 cost 1, 10 cost 2 and 25
        // cost 3, so 100 becomes 97. The soldiers join the stock shown only if they left from the
        // current village: 10 + 25 = 35, but from village 2 while in the main one it stays 10. The
        // points go either way.
        int spearmen_after, points_after;
    };
    // 10 spearmen and 100 points before each recall.
    const Case cases[] = {
        {25, 1, "", "1", 35, 97},      {9, 1, "", "1", 19, 99},
        {10, 2, "2", "1", 20, 98},     {10, 2, "", "1", 10, 98},
        {10, 1, "3", "1", 10, 98},     {25, 1, "", "0", 10, 100},
        {25, 1, "", nullptr, 10, 100}, {25, 1, "", "IOException", 10, 100},
    };
    for (const Case& c : cases) {
        RivalsWorld w;
        gs().village = c.village;
        gs().recruit_spearman = 10;
        gs().military_points = 100;
        gs().lvl = 12;
        auto* map = w.game().create<obj_go_to_map>(0, 0);
        w.run(1);
        obj_recall* b = recall_button(w, c.soldiers, c.from);
        // The reply is set before the tap, because the question is answered when it opens.
        w.dialogs.answer_yes();
        w.world.tap(b->x, b->y);
        w.run(2);
        ASSERT_FALSE(w.dialogs.texts(eng::DialogKind::Question).empty());
        EXPECT_EQ(w.dialogs.texts(eng::DialogKind::Question).back(),
                  std::string(obj_recall::kQuestionStart) + std::to_string(recall_penalty(c.soldiers)) +
                      obj_recall::kQuestionEnd);
        const eng::FakeRequest* posted = w.http.last_to("recallAttack.php");
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(posted->field("battleId"), "31");
        // The lock and the waiting sign hold from the post until a "1" or the time-out.
        EXPECT_EQ(gs().question_exist, 1);
        EXPECT_TRUE(w.game().exists<obj_waiting>());
        if (c.answer)
            w.answer("recallAttack.php", c.answer);
        else
            w.http.fail(posted->handle);
        // One frame only: a recall sets the map button's timer to 1, and another frame would let
        // it run out before it is read.
        w.run(1);
        bool recalled = c.answer && std::string(c.answer) == "1";
        // A recall renews the march list through the map button's timer.
        EXPECT_EQ(map->timer(0), recalled ? 1 : -1);
        w.run(1);
        EXPECT_EQ(gs().recruit_spearman, c.spearmen_after)
            << c.soldiers << c.village << (c.answer ? c.answer : "-");
        EXPECT_EQ(gs().military_points, c.points_after) << c.soldiers << (c.answer ? c.answer : "-");
        // A refusal, a failure or an unknown answer does not free the player at once.
        EXPECT_EQ(gs().question_exist, recalled ? 0 : 1);
        EXPECT_EQ(w.game().exists<obj_waiting>(), !recalled);
        // Without a "1" the lock and the indicator go at the time-out.
        w.run(obj_recall::kLockFrames);
        EXPECT_EQ(gs().question_exist, 0);
        EXPECT_FALSE(w.game().exists<obj_waiting>());
    }
}

// A No leaves no lock behind, so the same button can be used again straight away. A Yes holds it
// until the first recall is answered or times out.
TEST(Recall, NoPostsNothingAndASecondConfirmationWhilePendingSendsNothing) {
    RivalsWorld w;
    obj_recall* b = recall_button(w, 20, 1);
    w.dialogs.answer_no();
    w.world.tap(b->x, b->y);
    w.run(2);
    EXPECT_EQ(w.http.count_to("recallAttack.php"), 0);
    EXPECT_EQ(gs().question_exist, 0);

    w.dialogs.answer_yes();
    w.world.tap(b->x, b->y);
    w.run(2);
    w.dialogs.answer_yes();
    w.world.tap(b->x, b->y);
    w.run(2);
    // The second tap came while the first post was unanswered, so the count stays at 1.
    EXPECT_EQ(w.http.count_to("recallAttack.php"), 1);
    // Once the first has timed out, the player may try again.
    w.run(obj_recall::kLockFrames);
    w.dialogs.answer_yes();
    w.world.tap(b->x, b->y);
    w.run(2);
    // The total of both recalls: the time-out has released the button for a new post.
    EXPECT_EQ(w.http.count_to("recallAttack.php"), 2);
}

}  // namespace
