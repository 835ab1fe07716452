// The alliance screen: the table of the five alliances, its reload, and the Join, Leave, throw-out and
// own-alliance buttons with the dialogs they raise and the requests YES sends.
#include <gtest/gtest.h>

#include <string>

#include "alliance_world.hpp"
#include "core/dialog_kinds.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "rivals/obj_alliance.hpp"
#include "rivals/obj_goToMyAlliance.hpp"
#include "rivals/obj_go_to_alliance.hpp"
#include "rivals/obj_join.hpp"
#include "rivals/obj_leave.hpp"
#include "rivals/obj_removePlayer.hpp"

namespace {

using namespace kv;
using rtest::AllianceScreen;
using rtest::RivalsWorld;
using rtest::table;

// Drives the alliance screen through fake replies, taps and keys. A table reply fills the columns
// and builds the buttons that fit the player's membership. A tap on a usable button raises a
// dialog, with its kind and target in the shared game state, and YES sends the request and removes
// the buttons it puts out of date. Those come back only from a table read afterwards, so the old
// one cannot offer them again. While a dialog stands, the regular reload is held back.
TEST(AllianceTable, FiveRecordsShowTheMembersAndFewerShowNone) {
    AllianceScreen w;
    const eng::FakeRequest* asked = w.http.last_to("getAllAlliancesR.php");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->field("pid"), gs().PlayerId);
    EXPECT_TRUE(w.world.shows_text("Blue#Alliance"));
    EXPECT_FALSE(w.world.shows_text("Leader1"));

    w.reply(table(0));
    EXPECT_TRUE(w.world.shows_text("Leader1"));
    EXPECT_TRUE(w.world.shows_text("Officer1"));
    EXPECT_FALSE(w.world.shows_text("M")) << "a one-character place is empty";
    EXPECT_EQ(w.world.sprites("spr_leader").size(), 6u) << "five Leaders and one First Officer";

    w.run(90);
    // Four records are one short of a whole table, so no member is shown at all. The count is 3,
    // the number of ~ marks in the reply.
    w.reply("1|3|-1~2|3|-1~3|3|-1~4|3|-1");
    EXPECT_FALSE(w.world.shows_text("Leader1"));
    EXPECT_EQ(w.t()->count, 3);
    EXPECT_EQ(w.game().count<obj_join>(), 5) << "buttons made earlier stay";
}

TEST(AllianceTable, WithoutAnAllianceFiveJoinsOpenButWhereNoPlaceIsFree) {
    AllianceScreen w;
    w.reply(table(0));
    EXPECT_EQ(w.game().count<obj_join>(), 5);
    EXPECT_FALSE(w.game().exists<obj_leave>());
    EXPECT_FALSE(w.game().exists<obj_goToMyAlliance>());
    // Alliance 2 has no free place in this table, so its Join is closed while the other four are
    // open.
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(int(w.join(std::to_string(id))->image_index),
                  id == 2 ? obj_join::kClosed : obj_join::kOpen);

    // A closed Join still takes the tap, but answers with a message box instead of a dialog.
    w.tap(w.join("2"));
    w.run(2);
    ASSERT_FALSE(w.boxes().empty());
    EXPECT_EQ(w.boxes().back(), obj_join::kFullText);
    EXPECT_FALSE(w.game().exists<obj_q>());

    w.tap(w.join("3"));
    w.run(2);
    ASSERT_TRUE(w.game().exists<obj_q>());
    EXPECT_EQ(gs().q, kind::join);
    EXPECT_EQ(gs().click, "3");
}

TEST(AllianceTable, AMembersJoinsCloseAndItsOwnColumnLeadsOn) {
    AllianceScreen w;
    w.reply(table(3));
    w.run(2);
    EXPECT_EQ(w.game().count<obj_join>(), 4);
    ASSERT_TRUE(w.game().exists<obj_leave>());
    EXPECT_EQ(w.game().first<obj_leave>()->allianceId, "3");
    EXPECT_TRUE(w.game().exists<obj_goToMyAlliance>());
    EXPECT_EQ(w.t()->allianceGold, 5000);
    // Membership closes them whatever room an alliance has; Join 4 is open to a player without an
    // alliance.
    for (obj_join* j : w.game().all<obj_join>()) EXPECT_EQ(int(j->image_index), obj_join::kClosed);

    w.tap(w.join("4"));
    w.run(2);
    EXPECT_EQ(w.boxes().back(), obj_join::kFullText) << "a member's Join answers as a full alliance";
}

TEST(AllianceTable, BelowLevelTenInTheMainVillageJoinShowsTheLevelText) {
    for (const char* village : {"", "2"}) {
        AllianceScreen w(9);
        gs().village = village;
        w.reply(table(0));
        // Column 2 is full, so both texts could apply. In the main village, whose name is empty,
        // the level text comes first; in village 2 a level of 9 does not matter.
        w.tap(w.join("2"));
        w.run(2);
        const bool main = std::string(village).empty();
        ASSERT_FALSE(w.boxes().empty());
        EXPECT_EQ(w.boxes().back(), main ? obj_join::kLevelText : obj_join::kFullText) << village;
    }
}

TEST(AllianceTable, YesOnAJoinSendsTheRequestAndTheButtonsWaitForTheReload) {
    AllianceScreen w;
    w.reply(table(0));
    w.tap(w.join("4"));
    w.yes();
    const eng::FakeRequest* sent = w.http.last_to("joinLeaveAlliance.php");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("pid"), gs().PlayerId);
    EXPECT_EQ(sent->field("allianceId"), "4");
    // The flag is 1 to join and -1 to leave, and position stays empty unless a member is thrown
    // out.
    EXPECT_EQ(sent->field("joinLeaveFlag"), "1");
    EXPECT_EQ(sent->field("position"), "");
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_FALSE(w.game().exists<obj_join>());

    // Counted after YES, so the one request more is the early reload that follows it.
    const int asked = w.http.count_to("getAllAlliancesR.php");
    w.run(6);
    EXPECT_EQ(w.http.count_to("getAllAlliancesR.php"), asked + 1) << "asked again 5 frames later";
    EXPECT_FALSE(w.game().exists<obj_join>()) << "no buttons from the old table";
    w.reply(table(0));
    EXPECT_EQ(w.game().count<obj_join>(), 5);
}

TEST(AllianceTable, YesOnALeaveSendsItAndTheOwnButtonsDoNotComeBackFromTheOldTable) {
    AllianceScreen w;
    w.reply(table(3));
    // No position reply is given here, so a throw-out button is made by hand to show that leaving
    // removes it too.
    w.game().create<obj_removePlayer>(300, 200);
    w.tap(w.game().first<obj_leave>());
    w.run(2);
    EXPECT_EQ(gs().q, kind::leave);
    EXPECT_EQ(gs().click, "3");
    w.yes();
    const eng::FakeRequest* sent = w.http.last_to("joinLeaveAlliance.php");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("pid"), gs().PlayerId);
    EXPECT_EQ(sent->field("allianceId"), "3");
    EXPECT_EQ(sent->field("joinLeaveFlag"), "-1");
    EXPECT_EQ(sent->field("position"), "");
    EXPECT_FALSE(w.game().exists<obj_leave>());
    EXPECT_FALSE(w.game().exists<obj_goToMyAlliance>());
    EXPECT_FALSE(w.game().exists<obj_removePlayer>());
    // The treasury is cleared at once, without waiting for the new table.
    EXPECT_EQ(w.t()->allianceGold, 0);

    // The reload's reply is lost: nothing comes back until a reply is read.
    w.run(100);
    EXPECT_FALSE(w.game().exists<obj_leave>());
    w.reply(table(0));
    EXPECT_FALSE(w.game().exists<obj_leave>());
    EXPECT_EQ(w.game().count<obj_join>(), 5);
}

TEST(AllianceTable, AThrowOutPostsNoPidAndTheMembersPosition) {
    AllianceScreen w;
    w.reply(table(1));
    obj_removePlayer* out = w.game().create<obj_removePlayer>(300, 200);
    out->allianceId = "1";
    out->position = 3;
    out->name = "Mira";
    // This second button keeps its default fields. It shows that YES removes every throw-out
    // button, not just the tapped one.
    w.game().create<obj_removePlayer>(300, 228);
    w.tap(out);
    w.run(2);
    obj_q* d = w.game().first<obj_q>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->arg1, "throwOut");
    EXPECT_EQ(d->arg2, "Mira");
    EXPECT_EQ(d->arg3, "3");
    w.yes();
    const eng::FakeRequest* sent = w.http.last_to("joinLeaveAlliance.php");
    ASSERT_NE(sent, nullptr);
    // Leaving and throwing out use the same request and the same flag of -1. The empty pid and the
    // filled position tell them apart, so the member is named by alliance and place.
    EXPECT_EQ(sent->field("pid"), "");
    EXPECT_EQ(sent->field("allianceId"), "1");
    EXPECT_EQ(sent->field("joinLeaveFlag"), "-1");
    EXPECT_EQ(sent->field("position"), "3");
    EXPECT_FALSE(w.game().exists<obj_removePlayer>());
    EXPECT_TRUE(w.game().exists<obj_goToMyAlliance>()) << "a throw-out leaves the way to the own alliance";
}

TEST(AllianceTable, TheReloadSkipsEveryTickWhileADialogStands) {
    AllianceScreen w;
    w.reply(table(0));
    int asked = w.http.count_to("getAllAlliancesR.php");
    w.tap(w.join("1"));
    // Long enough for two reload ticks of 90 frames. They are dropped, not saved up: once the
    // dialog has closed, a single request follows.
    w.run(200);
    EXPECT_EQ(w.http.count_to("getAllAlliancesR.php"), asked) << "no reload under the dialog";
    // CANCEL: the next tick reloads.
    w.world.key(eng::Key::Backspace);
    w.run(95);
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(w.http.count_to("getAllAlliancesR.php"), asked + 1);
}

TEST(AllianceTable, EscapeAlwaysLeavesAndBackOnlyWithoutADialog) {
    {
        AllianceScreen w;
        w.reply(table(0));
        w.tap(w.join("1"));
        w.run(2);
        // Escape leaves the room with the dialog still open, where Backspace below takes one press
        // for the dialog and another for the room.
        w.world.key(eng::Key::Escape);
        w.run(2);
        EXPECT_TRUE(w.in(kMainRoom));
    }
    {
        AllianceScreen w;
        w.reply(table(0));
        w.tap(w.join("1"));
        w.run(8);
        w.world.key(eng::Key::Backspace);
        w.run(3);
        EXPECT_TRUE(w.in(kAllianceRoom)) << "Back closes the dialog first";
        EXPECT_FALSE(w.game().exists<obj_q>());
        w.world.key(eng::Key::Backspace);
        w.run(2);
        EXPECT_TRUE(w.in(kMainRoom));
    }
}

TEST(AllianceButton, ItsLevelLockAndItsWayIn) {
    struct Case {
        const char* village;
        int lvl;
        bool stands;
    };
    // The lock applies in the main village, where level 10 is too low and 11 is enough; in another
    // village the button stands even at level 1.
    for (const Case& c : {Case{"", 10, false}, Case{"", 11, true}, Case{"3", 1, true}}) {
        RivalsWorld w;
        w.enter(kMainRoom);
        // Village and level are set before the first frame, after which the button either stands
        // or is gone.
        gs().village = c.village;
        gs().lvl = c.lvl;
        w.game().create<obj_go_to_alliance>(40, 150);
        w.run(1);
        EXPECT_EQ(w.game().exists<obj_go_to_alliance>(), c.stands) << c.village << c.lvl;
    }
    RivalsWorld w;
    w.enter(kMainRoom);
    gs().lvl = 11;
    obj_go_to_alliance* b = w.game().create<obj_go_to_alliance>(40, 150);
    // The lock is set by hand with no dialog on screen, so the ignored tap shows that the button
    // heeds question_exist itself.
    gs().question_exist = 1;
    w.world.tap(b->x, b->y);
    w.run(3);
    EXPECT_TRUE(w.in(kMainRoom));
    gs().question_exist = 0;
    w.world.tap(b->x, b->y);
    w.run(3);
    EXPECT_TRUE(w.in(kAllianceRoom));
}

}  // namespace
