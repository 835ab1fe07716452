// The battles button's reports, the spy report of a village's details and the battle list screen.
#include <gtest/gtest.h>

#include <string>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_next_page.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_get_all_battles.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"
#include "rivals/rm_battles.hpp"
#include "rivals_world.hpp"

namespace {

using namespace kv;
using rtest::RivalsWorld;

// Checks how battle news is read, paid for and listed. battle_report() turns a report into text,
// sound and coins, and the battles button asks for reports, marks them seen and shows them. The
// spy button sells a bracket of the gold held by the details dialog, and the battle list screen
// fetches numbered pages and draws their rows. In the screen tests the test plays the server: an
// object must have asked before answer() can reply, and a few frames then let the reply act.
// Money, level, village and the lock live in gs(), which is set after a world is made.
TEST(BattleReport, FormsByTheirFieldsAndSigns) {
    struct Case {
        const char* report;
        bool victory;
        const char* text;
        int coins;
    };
    // The first field picks the form. A win carries gold, name and points; with both amounts at 0
    // it has no text but keeps its victory sound. A hit carries amount, village, name and a flag:
    // 5214 is damage with coins, -20 and 0 are population without, and flag 1 means a lost village
    // even though 900 is positive. Too few fields give an empty result.
    const Case cases[] = {
        {"win~500~Brynja~30", true,
         "Congratulation My Lord, you earned (500) Gold and (30) Military Points from your attack against "
         "Brynja",
         2},
        {"win~500~Brynja~0", true,
         "Congratulation My Lord, you earned (500) Gold from your attack against Brynja", 2},
        {"win~0~Skeleton House~12", true,
         "My Lord, you earned (12) Military Points from your attack against Skeleton House", 0},
        {"win~0~Brynja~0", true, "", 0},
        {"defenderWin~40~2", false, "", 0},
        {"hit~5214~1~Olvir~0", false, "My Lord, we received (5214) Damage in Village 1 from Olvir's attack",
         2},
        {"hit~-20~2~Olvir~0", false, "My Lord, we lost (-20) Population in Village 2 from Olvir's attack", 0},
        {"hit~0~1~Mighty Castle~0", false,
         "My Lord, we lost (0) Population in Village 1 from Mighty Castle's attack", 0},
        {"hit~900~3~Olvir~1", false, "Bad news my Lord! we lost Village 3 from Olvir's attack", 0},
        {"lost", false, "", 0},
        {"win~10", false, "", 0},
        {"hit~10~2~Olvir", false, "", 0},
    };
    for (const Case& c : cases) {
        ReportShown r = battle_report(c.report);
        EXPECT_EQ(r.victory_sound, c.victory) << c.report;
        EXPECT_EQ(r.text, c.text) << c.report;
        // The number of times the coin sound plays: the first report, with 2 here, is heard twice
        // in the button's test.
        EXPECT_EQ(r.coins, c.coins) << c.report;
    }
}

// The level is set before the button is made, because in the main village the button removes
// itself below 12. One frame is enough for its first ask.
obj_battle_history* battles_button(RivalsWorld& w) {
    gs().lvl = 12;
    auto* b = w.game().create<obj_battle_history>(600, 220);
    w.run(1);
    return b;
}

TEST(BattleReport, EachNewReportIsMarkedSeenAndShownOnceOneAskAtATime) {
    RivalsWorld w;
    obj_battle_history* b = battles_button(w);
    const eng::FakeRequest* asked = w.http.last_to("checkNewBattles.php");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->field("playerid"), gs().PlayerId);
    // The battle's id stands before the double bar and the report after it. The id goes back to
    // the server in updateBattleSeen.php.
    w.answer("checkNewBattles.php", "12||win~500~Brynja~30");
    w.run(2);
    const eng::FakeRequest* seen = w.http.last_to("updateBattleSeen.php");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->field("battleId"), "12");
    EXPECT_EQ(seen->field("pId"), gs().PlayerId);
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.plays(snd_victory), 1);
    EXPECT_EQ(w.plays(snd_coins), 2);
    EXPECT_GT(b->image_speed, 0) << "cycles once a reply came";

    // A later ask that brings no new report shows nothing again, whatever the reply holds.
    for (const char* reply : {"IOException", "NOK", ""}) {
        // Timer 1 makes the button ask, so setting it to 1 brings the next ask on the following
        // frame.
        b->set_timer(1, 1);
        w.run(1);
        w.answer("checkNewBattles.php", reply);
        w.run(2);
        EXPECT_EQ(w.boxes().size(), 1u) << reply;
    }
    // These replies carry no battle id, so nothing more is marked and the count stays at the first
    // report's 1.
    EXPECT_EQ(w.http.count_to("updateBattleSeen.php"), 1);

    // A defender's win shows nothing but is marked seen; the next report is its own box.
    b->set_timer(1, 1);
    w.run(1);
    w.answer("checkNewBattles.php", "13||defenderWin~40~2");
    w.run(2);
    // Marking does not depend on showing: a report with an empty text is marked too, or the server
    // could bring it again.
    EXPECT_EQ(w.http.count_to("updateBattleSeen.php"), 2);
    EXPECT_EQ(w.boxes().size(), 1u);
    b->set_timer(1, 1);
    w.run(1);
    w.answer("checkNewBattles.php", "14||hit~-20~2~Olvir~0");
    w.run(2);
    ASSERT_EQ(w.boxes().size(), 2u);
    EXPECT_EQ(w.boxes().back(), "My Lord, we lost (-20) Population in Village 2 from Olvir's attack");
}

// The bare "lost" has no text, so it shows as a picture instead of a box. The same button then
// serves to test the lock and the way into the battles room.
TEST(BattleReport, TheLostReportDrawsItsPictureAndTheButtonsGateAndRelease) {
    RivalsWorld w;
    obj_battle_history* b = battles_button(w);
    w.answer("checkNewBattles.php", "15||lost");
    w.run(3);
    EXPECT_EQ(w.world.sprites("spr_village_lost").size(), 1u);
    EXPECT_TRUE(w.boxes().empty());

    // While a question is open the tap is ignored. The same tap works once the lock is 0.
    gs().question_exist = 1;
    w.world.tap(b->x, b->y);
    w.run(2);
    EXPECT_FALSE(w.in(kBattlesRoom));
    gs().question_exist = 0;
    w.world.tap(b->x, b->y);
    w.run(2);
    EXPECT_TRUE(w.in(kBattlesRoom));
    ASSERT_NE(w.http.last_to("pBlackbox.php"), nullptr);
    EXPECT_EQ(w.http.last_to("pBlackbox.php")->field("battles"), "1");

    struct Gate {
        const char* village;
        int lvl;
        bool stands;
    };
    // The level matters only in the main village, whose name is empty: 11 removes the button and
    // 12 keeps it, while in village 2 it stands even at level 1.
    for (const Gate& c : {Gate{"", 11, false}, Gate{"", 12, true}, Gate{"2", 1, true}}) {
        RivalsWorld v;
        gs().village = c.village;
        gs().lvl = c.lvl;
        v.game().create<obj_battle_history>(600, 220);
        v.run(1);
        EXPECT_EQ(v.game().exists<obj_battle_history>(), c.stands) << c.village << c.lvl;
    }
}

// The details of another player's village as the map opens them, with that much gold.
void open_details(RivalsWorld& w, const std::string& gold) {
    GameState& s = gs();
    s.q = kind::showPlayerInfo;
    s.click = "B7|2|300";
    obj_q* d = w.game().create<obj_q>(320, 200);
    d->arg1 = "B7";
    d->arg2 = "Brynja";
    d->arg3 = "2";
    // The gold travels as text in arg9, and the spy button takes its Gold from there.
    d->arg9 = gold;
    // The dialog makes its buttons some frames after itself, so callers can look for them only
    // after this.
    w.run(10);
}

// Each bracket includes its lower bound and excludes its upper one: 9999 is still bankrupt and
// 10000 opens the next. The last has no upper bound.
TEST(SpyReport, BracketsAtTheirBounds) {
    const std::pair<long long, const char*> cases[] = {
        {0, "bankrupted"},
        {9999, "bankrupted"},
        {10000, "between 10k and 50k"},
        {49999, "between 10k and 50k"},
        {50000, "between 50k and 200k"},
        {199999, "between 50k and 200k"},
        {200000, "between 200k and 500k"},
        {499999, "between 200k and 500k"},
        {500000, "more then 500k"},
    };
    for (const auto& [gold, part] : cases) {
        std::string text = spy_report(gold);
        EXPECT_NE(text.find(part), std::string::npos) << gold;
        EXPECT_NE(text.find("#NB: This information cost you 1000 Gold"), std::string::npos) << gold;
    }
}

// The price is 1000 gold. A purse of exactly 1000 pays and ends at 0, while 999 is refused and
// stays whole.
TEST(SpyReport, PaysUploadsAndClosesTheDialogOrRefusesWithoutTheGold) {
    RivalsWorld w;
    gs().money = 1000;
    open_details(w, "50000");
    obj_send_spy* spy = w.game().first<obj_send_spy>();
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->Gold, "50000");
    w.world.tap(spy->x, spy->y);
    w.run(2);
    ASSERT_EQ(w.boxes().size(), 1u);
    EXPECT_EQ(w.boxes()[0], spy_report(50000));
    EXPECT_EQ(gs().money, 0);
    EXPECT_EQ(w.plays(snd_coins), 2);
    EXPECT_FALSE(w.game().exists<obj_q>());
    EXPECT_FALSE(w.game().exists<obj_send_spy>());
    EXPECT_FALSE(w.game().exists<obj_message>());
    EXPECT_FALSE(w.game().exists<obj_cancel>());
    // The payment changes the village's gold, so it is uploaded at once. The dialog and its lock
    // are gone before the server has answered.
    EXPECT_TRUE(w.game().exists<obj_send_and_save>());
    EXPECT_TRUE(w.game().exists<obj_waiting>()) << "the upload waits for the server";
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_TRUE(gs().q.empty());
    EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), 1);

    RivalsWorld poor;
    // Both worlds use the same gs(), so the purse is set again after the second world is made.
    gs().money = 999;
    open_details(poor, "50000");
    spy = poor.game().first<obj_send_spy>();
    ASSERT_NE(spy, nullptr);
    poor.world.tap(spy->x, spy->y);
    poor.run(2);
    EXPECT_TRUE(poor.boxes().empty());
    // The refusal is text drawn on the screen, not a box, and the dialog stays open with its
    // Attack button.
    EXPECT_TRUE(poor.world.shows_text(obj_send_spy::kRefusal));
    EXPECT_TRUE(poor.game().exists<obj_q>());
    EXPECT_TRUE(poor.game().exists<obj_send_attack>());
    EXPECT_EQ(gs().money, 999);
    poor.run(110);
    EXPECT_FALSE(poor.world.shows_text(obj_send_spy::kRefusal)) << "faded out";
}

// One record of nine fields with the two player ids at the end. The default ids belong to neither
// side of the player, so such a row stays white.
std::string battle(const std::string& att, const std::string& def, int damage,
                   const std::string& att_id = "A1", const std::string& def_id = "D1") {
    return att + "|1|3|" + def + "|2|4|" + std::to_string(damage) + "|" + att_id + "|" + def_id;
}

// Joins n records whose names and damage are numbered from 0. A name such as att9 exists only on a
// page of ten, which tells the pages apart on screen.
std::string page_of(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "~" : "") + battle("att" + std::to_string(i), "def" + std::to_string(i), i);
    return s;
}

TEST(BattleList, RowsOwnInRedAndTheWinnersMark) {
    RivalsWorld w;
    w.enter(kBattlesRoom);
    obj_get_all_battles* list = w.game().first<obj_get_all_battles>();
    ASSERT_NE(list, nullptr);
    const eng::FakeRequest* asked = w.http.last_to("getAllBattles.php");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->field("pageNbr"), "1");
    EXPECT_TRUE(w.world.shows_text("Page 1"));
    EXPECT_TRUE(w.world.shows_text("Attacker"));

    const std::string me = gs().PlayerId;
    // The player attacks in the first record, defends in the second and is absent from the third.
    // The fourth has too few fields and is dropped, which leaves a count of 3.
    w.answer("getAllBattles.php", battle("Aldren", "Brynja", 15, me, "B7") + "~" +
                                      battle("Olvir", "Aldren", 0, "O1", me) + "~" +
                                      battle("Ulf", "Brynja", 0) + "~short");
    w.run(3);
    EXPECT_EQ(list->recordCount, 3);
    EXPECT_EQ(w.text("Aldren")->colour, eng::c_red);
    // Olvir is the opponent here, yet his name is red: the player's id on either side colours the
    // row.
    EXPECT_EQ(w.text("Olvir")->colour, eng::c_red);
    EXPECT_EQ(w.text("Ulf")->colour, eng::c_white);
    // One mark for each row, in row order. Damage above 0 gives the win to the attacker, and 0
    // gives it to the defender.
    auto marks = w.world.sprites("spr_juste");
    ASSERT_EQ(marks.size(), 3u);
    // Each name is centred in its column, the mark just left of it.
    EXPECT_LT(marks[0]->x, w.text("Aldren")->x) << "damage 15: beside the attacker";
    EXPECT_GT(marks[1]->x, w.text("Olvir")->x) << "damage 0: beside the defender, past the attacker";

    // One record alone draws no row; the page number stays.
    RivalsWorld solo;
    solo.enter(kBattlesRoom);
    solo.answer("getAllBattles.php", battle("Solo", "Brynja", 3));
    solo.run(3);
    EXPECT_FALSE(solo.world.shows_text("Solo"));
    EXPECT_TRUE(solo.world.shows_text("Page 1"));
}

// Walks from page 1 to 3 and back, counting asks to tell a new page from a retry.
TEST(BattleList, PageArrowsAtTheEndsAndRetriesUntilAPageComes) {
    RivalsWorld w;
    w.enter(kBattlesRoom);
    obj_get_all_battles* list = w.game().first<obj_get_all_battles>();
    w.answer("getAllBattles.php", page_of(3));
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_previous_page>());
    obj_next_page* next = w.game().first<obj_next_page>();
    ASSERT_NE(next, nullptr);

    // Entering the room has already asked, so later counts are measured from here.
    int asked = w.http.count_to("getAllBattles.php");
    w.world.tap(next->x, next->y);
    w.run(2);
    EXPECT_EQ(list->pageid, 2);
    // The tap changes the page number at once, but the ask follows up to two frames later.
    EXPECT_EQ(w.http.count_to("getAllBattles.php"), asked);
    w.run(2);
    EXPECT_EQ(w.http.count_to("getAllBattles.php"), asked + 1);
    EXPECT_EQ(w.http.last_to("getAllBattles.php")->field("pageNbr"), "2");
    // No answer, or an empty one: the former rows stay under the new number and it asks every second.
    w.answer("getAllBattles.php", "");
    w.run(2);
    EXPECT_TRUE(w.world.shows_text("att0"));
    EXPECT_TRUE(w.world.shows_text("Page 2"));
    w.run(30);
    // One ask for page 2 and one retry within the next second.
    EXPECT_EQ(w.http.count_to("getAllBattles.php"), asked + 2);
    w.answer("getAllBattles.php", page_of(10));
    w.run(3);
    EXPECT_TRUE(w.world.shows_text("att9"));
    ASSERT_TRUE(w.game().exists<obj_previous_page>());
    // Long enough for two more retries, had the ten records not ended them.
    w.run(60);
    EXPECT_EQ(w.http.count_to("getAllBattles.php"), asked + 2) << "a page came: no more asks";

    // Past the last page the server's "0" draws an empty table and the arrow still goes on.
    w.world.tap(next->x, next->y);
    w.run(4);
    // Unlike an empty reply, "0" counts as an answer: the old rows go and the number stays 3.
    w.answer("getAllBattles.php", "0");
    w.run(3);
    EXPECT_EQ(list->pageid, 3);
    EXPECT_FALSE(w.world.shows_text("att9"));
    EXPECT_TRUE(w.world.shows_text("Page 3"));

    obj_previous_page* prev = w.game().first<obj_previous_page>();
    // Four taps from page 3 are two more than it takes to reach page 1, so the last two test the
    // lower limit.
    for (int i = 0; i < 4; ++i) {
        w.world.tap(prev->x, prev->y);
        w.run(4);
    }
    EXPECT_EQ(list->pageid, 1) << "never below 1";
    w.answer("getAllBattles.php", page_of(3));
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_previous_page>());
}

// Runs once with a tap and once with Escape, each in a new world because leaving changes the room.
TEST(BattleList, BackButtonAndKeysLeaveForTheMainPage) {
    for (bool by_key : {false, true}) {
        RivalsWorld w;
        w.enter(kBattlesRoom);
        if (by_key) {
            w.world.key(eng::Key::Escape);
        } else {
            w.world.tap(60, 440);
        }
        w.run(2);
        EXPECT_TRUE(w.in(kMainRoom)) << by_key;
    }
}

}  // namespace
