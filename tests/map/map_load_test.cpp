// The world map from its entry to "Ready": the load order, the slots and houses filled from the lists,
// the close-up on the current village, failures and their retries, the back paths and the status texts.
#include <gtest/gtest.h>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "map/camera_obj.hpp"
#include "map/obj_get_RP.hpp"
#include "map/obj_house_of_skeleton.hpp"
#include "map/obj_rp.hpp"
#include "map/obj_village.hpp"
#include "map_world.hpp"

namespace {

using namespace kv;
using maptest::MapWorld;

struct MapLoad : ::testing::Test {
    MapWorld w;
    eng::Game& g = w.game();
};

TEST_F(MapLoad, LoadsTheOwnRegionFirstThenTheOthersAndIsReady) {
    gs().name = "Hero";
    gs().lvl = 12;
    gs().villages = 1;
    // Slot 655 of region 4 is the current village.
    gs().X = int(maptest::slot_x(655));
    gs().Y = int(maptest::slot_y(655));
    // On return the first region has already been asked for, so the position that decides which
    // region that is must be set beforehand.
    w.enter_map();
    ASSERT_TRUE(w.on_map());
    EXPECT_TRUE(g.exists<obj_waiting>());
    EXPECT_EQ(gs().question_exist, 1);
    EXPECT_EQ(w.plr()->text, kLoadingText);
    EXPECT_EQ(g.count<obj_village>(), 0) << "the slots come one frame after entry";
    const eng::FakeRequest* first = w.http.last_to("getAllVillages.php");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->body, "rId=1&regionid=4&hash=" + cfg().request_token);

    w.run(1);
    ASSERT_EQ(g.count<obj_village>(), kVillageSlots);
    // These pointers stay in use after loading, because the lists fill the existing slots instead
    // of making new ones.
    const std::vector<obj_village*> slots = g.all<obj_village>();
    // Slots are listed in the order of their numbers, so slot n is at index n - 1. The tests below
    // index them that way.
    for (int n = 1; n <= kVillageSlots; ++n) ASSERT_EQ(slots[size_t(n - 1)]->vid, n);
    // A slot waits outside the world until a record gives it a place.
    EXPECT_EQ(slots[0]->x, obj_village::kOffWorld);
    const std::vector<obj_rp*> rps = g.all<obj_rp>();
    ASSERT_EQ(rps.size(), 16u);
    EXPECT_EQ(rps.front()->RPID, "rp1");
    EXPECT_EQ(rps.back()->RPID, "rp16");
    const std::vector<obj_house_of_skeleton*> houses = g.all<obj_house_of_skeleton>();
    ASSERT_EQ(houses.size(), 4u);
    // The houses are created from 1004 down to 1001, the reverse of their numbers.
    EXPECT_EQ(houses[0]->vid, 1004);
    EXPECT_EQ(houses[3]->vid, 1001);

    g.deactivate(rps[4]);
    w.load_all({{655, "Hero"}, {3, "Ann"}});
    EXPECT_TRUE(rps[4]->active()) << "whatever was frozen comes back with Ready";
    // The region of the current village comes first and the others follow in rising order, without
    // asking for 4 again.
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(w.plr()->text, kReadyText);
    EXPECT_FALSE(g.exists<obj_waiting>());
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(slots[2]->pname, "Ann");
    EXPECT_EQ(slots[2]->x, maptest::slot_x(3));
    EXPECT_EQ(slots[799]->y, maptest::slot_y(800));
    EXPECT_EQ(houses[2]->pname, "Skeleton House") << "1002 is the third placed";
    EXPECT_EQ(houses[2]->pop, "7");
    EXPECT_EQ(houses[2]->X, "6000");
    // The close-up on the current village, 50 above it.
    EXPECT_DOUBLE_EQ(w.view().w, 705.6);
    EXPECT_DOUBLE_EQ(w.view().x + w.view().w / 2, gs().X);
    EXPECT_DOUBLE_EQ(w.view().y + w.view().h / 2, gs().Y - 50);
    EXPECT_FALSE(g.exists<obj_get_RP>());
    w.run(1);
    EXPECT_TRUE(g.exists<obj_get_RP>()) << "one frame after Ready";
    EXPECT_EQ(w.http.count_to("getAllRP.php"), 1);
    w.world.run_frames(2);
    EXPECT_FALSE(w.world.shows_text(kReadyText));
}

TEST_F(MapLoad, ListRoutingKeepsEachRecordToItsRegionAndHousesToTheirNumber) {
    gs().X = 500, gs().Y = 3500;  // region 3 first
    w.enter_map();
    w.run(1);
    const std::vector<obj_village*> slots = g.all<obj_village>();
    // Pipes separate the records and commas the fields. A village record has seven fields, and the
    // fourth to sixth become isProtected, allianceId and x: 1, 2 and 600 for slot 401. The record
    // of 250 is complete but belongs to a region that was not asked for, and 402 lacks its last
    // field.
    ASSERT_TRUE(
        w.answer_region("401,Ann,0,1,2,600,3600|250,Bob,0,0,0,4500,200|402,,0,0,0,700|"
                        "1002,SKH2,Far House,2,0,9,40,6000,450,0"));
    w.run(2);
    EXPECT_EQ(slots[400]->pname, "Ann");
    EXPECT_EQ(slots[400]->isProtected, 1);
    EXPECT_EQ(slots[400]->allianceId, 2);
    EXPECT_EQ(slots[400]->x, 600);
    EXPECT_TRUE(slots[249]->pname.empty()) << "another region's vid is ignored";
    EXPECT_EQ(slots[249]->x, obj_village::kOffWorld);
    EXPECT_EQ(slots[401]->x, obj_village::kOffWorld) << "a record of six fields is skipped";
    // A house record is longer and has its name in the third field. House 1002 is at index 2,
    // because the houses start at 1004.
    EXPECT_EQ(g.all<obj_house_of_skeleton>()[2]->pname, "Far House");
    // One usable record is enough for the region to count as loaded, so the skipped ones do not
    // hold up the next request.
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{3, 1}));
}

TEST_F(MapLoad, ANoConnectionReplyIsAskedAgainAndReadyStillComes) {
    w.enter_map();
    ASSERT_TRUE(w.answer_region(maptest::region_list(1)));
    w.run(2);
    ASSERT_EQ(w.asked_regions(), (std::vector<int>{1, 2}));
    // This is a failure text in place of a list. It must leave nothing behind to be parsed and
    // must not move the loading on to region 3.
    ASSERT_TRUE(w.answer_region("IOException"));
    w.run(1);
    EXPECT_EQ(w.plr()->text, kNoConnectionText);
    EXPECT_TRUE(w.plr()->allVillages.empty());
    // The watchdog's next turn asks region 2 again.
    ASSERT_TRUE(w.world.run_until([&] { return w.asked_regions().size() == 3; }, 250));
    EXPECT_EQ(w.asked_regions().back(), 2);
    w.load_all();
    EXPECT_EQ(w.plr()->text, kReadyText);
    // Only the failed region is repeated: 2 appears twice, while region 1, already loaded, is not
    // asked for again.
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{1, 2, 2, 3, 4}));
}

TEST_F(MapLoad, AReplyWithoutAPipeIsAFailureNotAnEmptyRegion) {
    w.enter_map();
    // A real list contains pipes. If this text were taken for a region without villages, region 2
    // would be asked for next and region 1 would stay unfilled.
    ASSERT_TRUE(w.answer_region("error"));
    w.run(2);
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{1})) << "no next region";
    ASSERT_TRUE(w.world.run_until([&] { return w.asked_regions().size() == 2; }, 100));
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{1, 1}));
    w.load_all();
    EXPECT_EQ(w.plr()->text, kReadyText);
}

TEST_F(MapLoad, TheWatchdogNeverReplacesAHealthyRequestInFlight) {
    w.enter_map();
    // Region 1 answers just before the first turn, so region 2 is only a few frames old at it.
    w.run(85);
    ASSERT_TRUE(w.answer_region(maptest::region_list(1)));
    // The watchdog's first turn falls within these ten frames. If it looked only at whether a
    // reply is missing, and not at the age of the request, region 2 would already be asked for
    // twice here.
    w.run(10);
    ASSERT_EQ(w.asked_regions(), (std::vector<int>{1, 2}));
    EXPECT_EQ(w.plr()->text, kLoadingText);
    // A whole turn without a reply: asked again.
    w.run(210);
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(w.plr()->text, kNoConnectionText);
    // The replaced request's reply no longer counts.
    const eng::FakeRequest& old = w.http.requests()[1];
    // Answered through the old handle, since the newest request for region 2 is by now its
    // replacement.
    w.http.answer(old.handle, maptest::region_list(2));
    w.run(3);
    // Had the late reply been accepted, region 3 would have followed as a fourth request.
    EXPECT_EQ(w.asked_regions().size(), 3u);
}

TEST_F(MapLoad, AReplyBeforeTheSlotsExistWaitsForThem) {
    w.enter_map();
    // Timer 4 creates the slots, normally one frame after entry. Setting it to 5 lets the reply
    // arrive first: after three frames there are still no slots, after six there are.
    w.plr()->set_timer(4, 5);  // the slots come late
    // Slot 1 is named twice, first at 550 and then by the generated list, to show which record
    // wins.
    ASSERT_TRUE(w.answer_region("1,Ann,0,0,0,550,176|" + maptest::region_list(1)));
    w.run(3);
    EXPECT_EQ(g.count<obj_village>(), 0);
    // The next region is asked for only once a list has been applied, so a single request means
    // that this one is still held.
    EXPECT_EQ(w.asked_regions().size(), 1u) << "the list waits";
    w.run(3);
    ASSERT_EQ(g.count<obj_village>(), kVillageSlots);
    EXPECT_EQ(w.asked_regions(), (std::vector<int>{1, 2}));
    EXPECT_EQ(g.all<obj_village>()[0]->x, maptest::slot_x(1)) << "the later record of slot 1 wins";
}

TEST_F(MapLoad, ThePlayerCanLeaveWhileTheMapLoads) {
    struct Case {
        const char* how;
        eng::Key key;
    };
    // Key::None marks the case that taps the button instead of pressing a key. All three enter the
    // map anew in the same world, so a flag left set by one would disturb the next.
    for (const Case& c : {Case{"Back key", eng::Key::Backspace}, Case{"Escape", eng::Key::Escape},
                          Case{"back button", eng::Key::None}}) {
        SCOPED_TRACE(c.how);
        // The entry view centred on the back button.
        gs().X = 3733, gs().Y = 2700;
        w.enter_map();
        w.run(3);
        ASSERT_TRUE(w.on_map());
        // Loading holds the question flag, which stops the player elsewhere but must not do so
        // here. Leaving has to clear it together with the waiting object.
        ASSERT_EQ(gs().question_exist, 1);
        if (c.key != eng::Key::None)
            w.world.key(c.key);
        else
            w.world.tap(320, 240);
        w.run(3);
        EXPECT_FALSE(w.on_map());
        EXPECT_EQ(gs().question_exist, 0);
        EXPECT_FALSE(g.exists<obj_waiting>());
    }
}

TEST_F(MapLoad, AnOpenDialogKeepsThePlayerOnTheMap) {
    w.enter_map();
    w.load_all();
    gs().q = kind::relocate;
    g.create<obj_q>(320, 240);
    w.run(10);  // its buttons are up
    // The same flag that is ignored during loading keeps the player on the map when a dialog has
    // set it.
    ASSERT_EQ(gs().question_exist, 1);
    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_TRUE(w.on_map());
    // The Back key closes the dialog (its CANCEL answers it) but does not leave in that frame.
    w.world.key(eng::Key::Backspace);
    w.run(2);
    EXPECT_TRUE(w.on_map());
}

TEST_F(MapLoad, ADragOverTheBackButtonIsNoTap) {
    // On a phone nothing pans under a mouse drag, so the button stays under the pointer.
    w.os.set_kind(eng::OsKind::Phone);
    gs().lvl = 12;
    gs().X = 3733, gs().Y = 2700;
    w.enter_map();
    w.load_all();
    w.run(1);
    const double bx = 320, by = 240;  // the button at the middle of the picture
    // Press, move and release each get a frame of their own, so the press is seen 30 pixels left
    // of the button before the pointer reaches it.
    w.world.press(bx - 30, by);
    w.run(1);
    w.world.backend().move(w.world.backend().next_frame(), bx, by);
    w.run(1);
    w.world.release(bx, by);
    w.run(2);
    EXPECT_TRUE(w.on_map()) << "dragged onto the button";
    // A plain tap at the same spot does leave, which proves that the button was under the pointer
    // all along and that only the drag was refused.
    w.world.tap(bx, by);
    w.run(3);
    EXPECT_FALSE(w.on_map());
}

TEST_F(MapLoad, RealmAndStatusTextsByLevelAndVillages) {
    struct Case {
        int lvl, villages;
        bool shown;
    };
    // Either condition is enough: one village at level 9, or level 10 with none. Only the first
    // case fails both and hides the two texts.
    for (const Case& c : {Case{9, 0, false}, Case{9, 1, true}, Case{10, 0, true}}) {
        gs().lvl = c.lvl;
        gs().villages = c.villages;
        // The state is set before each entry, and one frame is run so that there is something
        // drawn to look at.
        w.enter_map();
        w.run(1);
        EXPECT_EQ(w.world.shows_text(kRealmCaption), c.shown) << c.lvl << "/" << c.villages;
        EXPECT_EQ(w.world.shows_text(kLoadingText), c.shown) << c.lvl << "/" << c.villages;
    }
}

TEST_F(MapLoad, TheTouchHintIsForPhonesBelowLevelTenWithoutAVillage) {
    gs().lvl = 5;
    w.os.set_kind(eng::OsKind::Phone);
    w.enter_map();
    // The hint comes up some time after entry, and these frames are enough for it. Comparing the
    // whole list also makes sure it is shown only once.
    w.run(45);
    EXPECT_EQ(w.messages(), (std::vector<std::string>{kTouchHint}));
    EXPECT_FALSE(g.exists<camera_obj>()) << "the desktop camera goes on a phone";
}

TEST_F(MapLoad, DesktopCameraZoomsAndDragsTheView) {
    w.enter_map();
    w.load_all();
    // Ready leaves the view at the close-up size, so it is set by hand to a known 2000 by 1500 at
    // a place with room to move.
    g.view(0).view = eng::Rect{1000, 750, 2000, 1500};
    ASSERT_TRUE(g.exists<camera_obj>());
    w.world.backend().wheel(w.world.backend().next_frame(), 1);
    w.run(1);
    // One wheel step takes 120 off the width, giving 1880, and the first keypad minus below adds
    // it back. The second finds the view at 2000 and changes nothing.
    EXPECT_DOUBLE_EQ(w.view().w, 2000 - 120);
    w.world.key(eng::Key::KP_Subtract);
    w.run(2);
    EXPECT_DOUBLE_EQ(w.view().w, 2000) << "keypad minus below W / 2 - 2";
    w.world.key(eng::Key::KP_Subtract);
    w.run(2);
    EXPECT_DOUBLE_EQ(w.view().w, 2000) << "not at 2000";
    // Dragging 64 picture pixels left moves the view 200 map units right (2000 over 640 pixels).
    const double left = w.view().x;
    w.world.press(300, 200);
    w.run(1);
    w.world.backend().move(w.world.backend().next_frame(), 236, 200);
    w.run(2);
    EXPECT_DOUBLE_EQ(w.view().x, left + 200);
    w.world.release(236, 200);
    w.run(1);
    EXPECT_TRUE(w.on_map());
}

// The grass is a tile of the content's sprites repeated both ways, not one picture stretched over 8000
// by 6000.
TEST_F(MapLoad, TheMapLiesOnTiledGrass) {
    w.enter_map();
    const eng::Background& b = g.background(0);
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.image, spr("spr_map_ground"));
    // Needed besides the comparison above, which would also hold if the sprite were missing and
    // both sides had the same negative number.
    EXPECT_GE(b.image, 0);
    EXPECT_TRUE(b.tile_h && b.tile_v);
}

TEST_F(MapLoad, TheRallyPointLoaderFillsThePointsItNamesAndGoes) {
    w.enter_map();
    w.load_all();
    w.run(1);
    // The first field names the point and the rest are allianceID, name, sp, lvl, x and y. The
    // record of rp9 has a letter where a number belongs, and rp99 matches none of the 16 points.
    w.http.answer(w.http.last_to("getAllRP.php")->handle,
                  "rp2,3,Ann,120,2,3100,800|rp16,0,,0,1,7100,5300|rp9,x,Bob,1,1,1,1|rp99,1,Cid,1,1,1,1");
    // Stops one frame short of the moment the reply is applied, so the single frame after it pins
    // the delay exactly.
    w.run(1 + obj_get_RP::kApplyDelay - 1);
    EXPECT_EQ(g.all<obj_rp>()[1]->name, "RP") << "applied only after its delay";
    w.run(1);
    const std::vector<obj_rp*> rps = g.all<obj_rp>();
    EXPECT_EQ(rps[1]->allianceID, 3);
    EXPECT_EQ(rps[1]->name, "Ann");
    EXPECT_EQ(rps[1]->sp, 120);
    EXPECT_EQ(rps[1]->lvl, 2);
    EXPECT_EQ(rps[15]->x, 7100);
    EXPECT_EQ(rps[15]->y, 5300);
    // The name Bob was readable, yet it is not taken over either: a record is applied whole or not
    // at all.
    EXPECT_EQ(rps[8]->name, "RP") << "a bad number leaves the point as it was";
    EXPECT_FALSE(g.exists<obj_get_RP>());
}

TEST_F(MapLoad, ArmyOrderMessagesOnTimersSevenAndEight) {
    w.enter_map();
    w.load_all();
    // Raised by hand to tell the two timers apart: the message of timer 7 leaves the flag as it
    // is, while timer 8 clears it.
    gs().question_exist = 1;
    w.plr()->set_timer(7, 5);
    w.run(5);
    EXPECT_EQ(w.messages(), (std::vector<std::string>{kOneAttackText}));
    EXPECT_EQ(gs().question_exist, 1);
    w.plr()->set_timer(8, 5);
    w.run(5);
    EXPECT_EQ(w.messages().back(), kArmySentText);
    EXPECT_EQ(gs().question_exist, 0);
}

}  // namespace
