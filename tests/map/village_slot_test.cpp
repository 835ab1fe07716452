// Village slots and skeleton houses: what a slot shows, the decision table of the box or dialog its
// details open, the details request with its retries, and the house's dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/client_config.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_house_of_skeleton.hpp"
#include "map/obj_village.hpp"
#include "map/village_details.hpp"
#include "map_world.hpp"

namespace {

using namespace kv;
using maptest::MapWorld;

// Without an owner name the slot keeps frame 0 whatever the other values say. With a name and a
// positive alliance the cases fit the alliance id plus two, held one below the 8 passed in: 3
// gives 5, and 9 stays at 7 instead of reaching 11. Without a positive alliance, -4 included,
// protection 1 gives frame 2 and the others frame 1. Protection -1 marks an owned slot as
// abandoned but does not change its frame.
TEST(SlotLook, FrameByOwnerProtectionAndAlliance) {
    struct Case {
        const char* pname;
        long long isProtected, allianceId;
        int frame;
        bool abandoned;
    };
    const Case cases[] = {
        {"", 0, 0, 0, false},    {"", 1, 3, 0, false},    {"Ann", 0, 0, 1, false},
        {"Ann", 1, 0, 2, false}, {"Ann", -1, 0, 1, true}, {"Ann", 1, 3, 5, false},
        {"Ann", -1, 5, 7, true}, {"Ann", 0, 9, 7, false}, {"Ann", 0, -4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pname) + " " + std::to_string(c.isProtected) + " " +
                     std::to_string(c.allianceId));
        EXPECT_EQ(slot_frame(c.pname, c.isProtected, c.allianceId, 8), c.frame);
        EXPECT_EQ(slot_abandoned(c.pname, c.isProtected), c.abandoned);
    }
}

// The width limit is strict: 1299.9 still shows the name and 1300 hides it. In UTF-8 the seven
// kept characters of the last name take nine bytes, so a cut at seven bytes would stop after the
// Ö.
TEST(SlotLook, LabelIsTheFirstSevenCharactersBelowTheWidth) {
    EXPECT_EQ(slot_label("Aldrenius", 1299.9), "Aldreni");
    EXPECT_EQ(slot_label("Aldrenius", 1300), "");
    EXPECT_EQ(slot_label("", 500), "");
    EXPECT_EQ(slot_label("Åsa Öberg", 700), "Åsa Öbe") << "characters, not bytes";
}

TEST(AttackTargetText, DistanceAndFields) {
    EXPECT_EQ(distance_text(500), "500");
    EXPECT_EQ(distance_text(412.3456), "412.35");
    EXPECT_EQ(distance_text(88.25), "88.25");
    EXPECT_EQ(distance_text(0), "0");
    EXPECT_EQ(attack_target("P7", "2", std::hypot(300.0, 400.0)), "P7|2|500");
    const AttackTarget t = split_attack_target("P7|2|412.35");
    EXPECT_EQ(t.pid, "P7");
    EXPECT_EQ(t.village_nbr, "2");
    EXPECT_EQ(t.distance, "412.35");
    EXPECT_EQ(split_attack_target("P7").distance, "");
}

// The owner decides first. A slot with no owner gives a box, or the colonise question when a
// colony waits, the player's level is above 25 and the current village's number is within the
// player's count (2 of 2 passes, 3 of 2 does not). The player's own village gives a box when it is
// the current one and the relocate dialog otherwise. Another player's village opens the player
// dialog.
TEST(SlotDecision, TheBoxOrDialogTheDetailsOpen) {
    using K = SlotOutcome::Kind;
    struct Case {
        const char* what;
        // the player
        const char* village;
        int FreeVillage, lvl, villages;
        // the slot
        const char* pid;
        long long pvn, isProtected;
        K kind;
        const char* text;  // the box's text or the dialog's kind
        std::array<std::string, 10> args;
    };
    // The slot stands at (1300, 1000), the current village at (1000, 600): 500 apart.
    const std::array<std::string, 10> none{};
    // The dialog arguments are told apart by position alone. For another player they run owner id,
    // name, village number, pop, sp, t, w, distance, gold and protection; a relocation fills just
    // the first two, village number and then player id. As they are all strings, a swapped pair
    // would still compile.
    const Case cases[] = {
        {"neutral", "", 0, 12, 1, "", 0, 0, K::Message, "Neutral Village# X= 1300# Y= 1000", none},
        {"neutral, colony waiting", "", 1, 26, 1, "", 0, 0, K::Colonise, kColoniseQuestion, none},
        {"neutral, colony at 25", "", 1, 25, 1, "", 0, 0, K::Message, "Neutral Village# X= 1300# Y= 1000",
         none},
        {"neutral, colony, village 3 of 2", "3", 1, 26, 2, "", 0, 0, K::Message,
         "Neutral Village# X= 1300# Y= 1000", none},
        {"neutral, colony, village 2 of 2", "2", 1, 26, 2, "", 0, 0, K::Colonise, kColoniseQuestion, none},
        {"own main village, current", "", 0, 12, 2, "P-me", 1, 0, K::Message,
         "Hero's Main Village# X= 1300 | Y= 1000", none},
        {"own village 3, current", "3", 0, 12, 3, "P-me", 3, 1, K::Message,
         "Hero's Village 3# X= 1300 | Y= 1000", none},
        {"own main village from village 2",
         "2",
         0,
         12,
         2,
         "P-me",
         1,
         0,
         K::Dialog,
         kind::relocate,
         {"1", "P-me", "", "", "", "", "", "", "", ""}},
        {"own village 3 from the main one",
         "",
         0,
         12,
         3,
         "P-me",
         3,
         0,
         K::Dialog,
         kind::relocate,
         {"3", "P-me", "", "", "", "", "", "", "", ""}},
        {"another player's",
         "",
         0,
         12,
         1,
         "P-ann",
         2,
         0,
         K::Dialog,
         kind::showPlayerInfo,
         {"P-ann", "Hero", "2", "140", "25", "3", "1", "500", "10000", "0"}},
        {"another player's, protected",
         "",
         0,
         12,
         1,
         "P-ann",
         1,
         1,
         K::Dialog,
         kind::showPlayerInfo,
         {"P-ann", "Hero", "1", "140", "25", "3", "1", "500", "10000", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState s;
        s.PlayerId = "P-me";
        s.village = c.village;
        s.FreeVillage = c.FreeVillage;
        s.lvl = c.lvl;
        s.villages = c.villages;
        s.X = 1000, s.Y = 600;
        SlotDetails v;
        v.pid = c.pid;
        v.pname = *c.pid ? "Hero" : "";
        v.pvillagenbr = c.pvn;
        v.pop = 140, v.sp = 25, v.t = 3, v.w = 1, v.gold = 10000;
        v.isProtected = c.isProtected;
        v.x = 1300, v.y = 1000;
        const SlotOutcome o = slot_outcome(v, s);
        EXPECT_EQ(o.kind, c.kind);
        if (c.kind == K::Dialog) {
            EXPECT_EQ(o.q, c.text);
            EXPECT_EQ(o.args, c.args);
            EXPECT_DOUBLE_EQ(o.d, 500);
            EXPECT_EQ(o.click, o.q == kind::relocate ? "500" : "P-ann|" + std::to_string(c.pvn) + "|500");
        } else {
            EXPECT_EQ(o.message, c.text);
        }
    }
}

// The id and name go into the JSON unescaped, so they must hold no quotes or backslashes.
// Protection is left out of the reply.
std::string details(const std::string& pid, const std::string& pname, int pvn) {
    return R"({"resp":"OK","pid":")" + pid + R"(","pname":")" + pname + R"(","pvn":)" + std::to_string(pvn) +
           R"(,"pop":140,"sp":25,"t":3,"w":1,"gold":50000})";
}

// The map loaded with Hero's main village in slot 5 and Ann's village in slot 55.
struct MapSlots : ::testing::Test {
    // Must stay declared before g: members are initialised in order of declaration, and g is bound
    // by calling into this world.
    MapWorld w;
    eng::Game& g = w.game();

    // Puts the player's position on slot 5, the point from which the tests measure distances.
    // Level 12 is too low for colonising, so the test that needs it raises the level itself.
    void SetUp() override {
        gs().PlayerId = "P-me";
        gs().name = "Hero";
        gs().lvl = 12;
        gs().villages = 1;
        gs().X = int(maptest::slot_x(5));
        gs().Y = int(maptest::slot_y(5));
        w.enter_map();
        w.load_all({{5, "Hero"}, {55, "Ann"}});
        ASSERT_TRUE(w.plr()->ready());
        w.run(1);
    }
    // Village ids count from 1 and the array from 0, so slot(55) reads element 54. An id below 1
    // would turn into a huge index.
    obj_village* slot(int vid) { return w.plr()->slots[size_t(vid - 1)]; }
    // A tap on a world point, with the view put over it at the picture's scale (its edges kept on the
    // world, as the camera keeps them).
    void tap_world(double x, double y) {
        // A tap is given in view coordinates, so the view's corner is taken off the world point.
        // At x = 1000 the view starts at 680 and the tap lands at 320; at x = 100 the start is
        // held at 0 and the tap lands at 100. The two frames run afterwards are already spent when
        // a test starts its own count.
        const eng::Rect v{std::max(0.0, x - 320), std::max(0.0, y - 240), 640, 480};
        g.view(0).view = v;
        w.world.tap(x - v.x, y - v.y);
        w.run(2);
    }
    void tap(const eng::Instance* i) { tap_world(i->x, i->y); }
    int info_requests() { return w.http.count_to("getVillageInfo.php"); }
    bool answer_info(const std::string& text) {
        // The newest request is the one answered, so a test that replies to an older try must keep
        // that try's handle.
        const eng::FakeRequest* r = w.http.last_to("getVillageInfo.php");
        return r && w.http.answer(r->handle, text);
    }
};

TEST_F(MapSlots, ATapReadsTheDetailsThenZoomsAndOpensThePlayersDialog) {
    obj_village* ann = slot(55);
    tap(ann);
    ASSERT_EQ(info_requests(), 1);
    EXPECT_EQ(w.http.last_to("getVillageInfo.php")->body, "vid=55&hash=" + cfg().request_token);
    EXPECT_TRUE(g.exists<obj_waiting>());
    // Taken at the tap and kept through the reply, the zoom and the wait for the dialog.
    // getRequest covers less: it is back at 0 once the reply has been read.
    EXPECT_EQ(gs().question_exist, 1);
    EXPECT_EQ(ann->getRequest, 1);

    // The reply leaves out the name: the list's stays.
    ASSERT_TRUE(answer_info(R"({"resp":"OK","pid":"P-ann","pvn":2,"sp":25,"gold":50000})"));
    w.run(1);
    EXPECT_FALSE(g.exists<obj_waiting>());
    EXPECT_EQ(ann->getRequest, 0);
    EXPECT_EQ(gs().question_exist, 1) << "held until the dialog stands";
    // A second tap in that window asks nothing; the decision comes, and the zoom the frame after.
    w.world.tap(ann->x - w.view().x, ann->y - w.view().y);
    w.run(2);
    EXPECT_EQ(info_requests(), 1);
    const eng::Rect& v = w.view();
    EXPECT_DOUBLE_EQ(v.w, kCloseUpW);
    EXPECT_DOUBLE_EQ(v.x + v.w / 2, ann->x);
    EXPECT_DOUBLE_EQ(v.y + v.h / 2, ann->y);
    w.run(4);
    EXPECT_FALSE(g.exists<obj_q>());
    w.run(1);
    obj_q* d = g.first<obj_q>();
    ASSERT_NE(d, nullptr) << "five frames after the zoom";
    EXPECT_DOUBLE_EQ(d->x, ann->x);
    EXPECT_EQ(gs().q, kind::showPlayerInfo);
    const double dist = std::hypot(ann->x - gs().X, ann->y - gs().Y);
    EXPECT_EQ(gs().click, "P-ann|2|" + distance_text(dist));
    EXPECT_EQ(d->arg1, "P-ann");
    EXPECT_EQ(d->arg2, "Ann");
    EXPECT_EQ(d->arg3, "2");
    EXPECT_EQ(d->arg4, "0") << "unsent population starts at 0";
    EXPECT_EQ(d->arg5, "25");
    EXPECT_EQ(d->arg8, distance_text(dist));
    EXPECT_EQ(d->arg9, "50000");
    EXPECT_EQ(d->arg10, "0");
}

// The owner is the player and village 1 is the current one, so the outcome is a box and not a
// dialog. No dialog takes over the hold on the map, so question_exist has to be back at 0 here.
TEST_F(MapSlots, TheOwnCurrentVillageShowsItsBoxAndFreesTheMap) {
    tap(slot(5));
    ASSERT_TRUE(answer_info(details("P-me", "Hero", 1)));
    w.run(3);
    EXPECT_EQ(w.messages().back(), "Hero's Main Village# X= " + std::to_string(maptest::slot_x(5)) +
                                       " | Y= " + std::to_string(maptest::slot_y(5)));
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_FALSE(g.exists<obj_q>());
}

// Four tries are made, with waits of 30, 60 and 120 frames between them. The extra frame in 61 and
// 121 is the one in which the next request goes out.
TEST_F(MapSlots, FailedReadsBackOffThenLetThePlayerGo) {
    tap(slot(55));
    // A lost transfer, a garbled text, a refusal and an unanswered request, each followed by a longer
    // wait before the next try.
    w.http.fail(w.http.last_to("getVillageInfo.php")->handle);
    w.run(30);
    EXPECT_EQ(info_requests(), 1);
    w.run(1);
    ASSERT_EQ(info_requests(), 2) << "30 frames after the failure";
    answer_info("<html>busy</html>");
    w.run(61);
    ASSERT_EQ(info_requests(), 3) << "60 frames after the second";
    answer_info(R"({"resp":"OK",)");
    w.run(121);
    ASSERT_EQ(info_requests(), 4) << "120 frames after the third";
    EXPECT_TRUE(g.exists<obj_waiting>());
    // After the fourth try there is no further wait: once its answer time has passed, the waiting
    // sign goes, the map is freed and the player is told.
    w.run(obj_village::kAnswerFrames + 1);
    EXPECT_FALSE(g.exists<obj_waiting>());
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(w.messages().back(), kNoConnectionText);
    // 300 frames are more than twice the longest wait, so a fifth try on the same pattern would
    // have shown up.
    w.run(300);
    EXPECT_EQ(info_requests(), 4) << "given up";
    // The next tap starts afresh.
    tap(slot(55));
    EXPECT_EQ(info_requests(), 5);
}

TEST_F(MapSlots, RepliesToEarlierTriesChangeNothing) {
    tap(slot(55));
    // Saved now because last_to moves on to the newer request once the next try is posted.
    const int first = w.http.last_to("getVillageInfo.php")->handle;
    // The first try goes unanswered for its whole time; its garbled reply during the back-off does not
    // put the next try off.
    w.run(obj_village::kAnswerFrames);
    w.http.answer(first, "<html>late</html>");
    // Had the late reply counted as another failure, the longer second wait would have applied and
    // the second request would not be out yet.
    w.run(obj_village::kBackOff[0]);
    ASSERT_EQ(info_requests(), 2);
    const int second = w.http.last_to("getVillageInfo.php")->handle;
    w.run(obj_village::kAnswerFrames + obj_village::kBackOff[1]);
    ASSERT_EQ(info_requests(), 3);
    // The second try's good reply comes after the third was posted: only the third's is read.
    w.http.answer(second, details("P-ann", "Ann", 3));
    // Ten frames are enough for a reply that is read to open its dialog, as the next answer shows,
    // so its absence means this reply was dropped. The village numbers, 3 here and 2 in the third
    // reply, tell the two apart.
    w.run(10);
    EXPECT_FALSE(g.exists<obj_q>());
    ASSERT_TRUE(answer_info(details("P-ann", "Ann", 2)));
    w.run(10);
    ASSERT_TRUE(g.exists<obj_q>());
    EXPECT_EQ(g.first<obj_q>()->arg3, "2");
}

TEST_F(MapSlots, ANeutralSlotOffersTheWaitingColony) {
    gs().lvl = 26;
    gs().FreeVillage = 1;
    // Set up before the frames run, because the question is asked and answered inside them. The
    // request for the new village then carries the tapped slot's id, 40.
    w.dialogs.answer_yes();
    obj_village* free = slot(40);
    tap(free);
    ASSERT_TRUE(
        answer_info(R"({"resp":"OK","pid":"","pname":"","pvn":0,"pop":0,"sp":0,"t":0,"w":0,"gold":0})"));
    w.run(3);
    EXPECT_EQ(w.dialogs.texts(eng::DialogKind::Question), (std::vector<std::string>{kColoniseQuestion}));
    EXPECT_EQ(gs().vid, 40);
    EXPECT_EQ(w.http.last_to("getNewVillage.php")->field("villageid"), "40");
    EXPECT_EQ(gs().question_exist, 0);
}

// The state is written straight into the slot, without a request. Alliance 3 selects frame 5, as
// in slot_frame, although protection is -1. The name is drawn while the view is 640 wide and goes
// at 1300, the limit of slot_label.
TEST_F(MapSlots, TheSlotDrawsItsStateNameSmokeAndThePointer) {
    obj_village* ann = slot(55);
    ann->isProtected = -1;
    ann->allianceId = 3;
    ann->attacked = 1;
    g.view(0).view = eng::Rect{ann->x - 320, ann->y - 240, 640, 480};
    w.run(1);
    EXPECT_EQ(int(ann->image_index), 5);
    bool marker = false;
    for (const eng::DrawCmd* c : w.world.sprites("spr_chest5")) marker |= c->frame == 5 && c->x > ann->x;
    EXPECT_TRUE(marker);
    const eng::DrawCmd* label = w.text("Ann");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour, eng::c_white);
    EXPECT_GT(g.particle_count(), 0);

    // The pointer stands over the own village for 1,000 frames.
    slot(5)->sprCursor = obj_village::kCursorStart;
    w.run(1);
    EXPECT_EQ(w.world.sprites("sCursor").size(), 1u);
    // 991 frames have passed after this run and 1,006 after the next, so the two checks lie on
    // either side of the 1,000.
    w.run(990);
    EXPECT_EQ(w.world.sprites("sCursor").size(), 1u);
    w.run(15);
    EXPECT_TRUE(w.world.sprites("sCursor").empty());
    g.view(0).view.w = 1300;
    w.run(1);
    EXPECT_EQ(w.text("Ann"), nullptr);
}

TEST_F(MapSlots, ASkeletonHouseOpensItsDetailsThreeFramesAfterTheTap) {
    obj_house_of_skeleton* house = g.first<obj_house_of_skeleton>();  // 1004, region 4's
    ASSERT_EQ(house->vid, 1004);
    ASSERT_EQ(house->x, 6000);
    tap(house);
    EXPECT_EQ(gs().question_exist, 1);
    w.run(2);
    EXPECT_FALSE(g.exists<obj_q>());
    w.run(1);
    ASSERT_TRUE(g.exists<obj_q>());
    EXPECT_DOUBLE_EQ(w.view().x, house->x - kCloseUpW / 2);
    EXPECT_DOUBLE_EQ(w.view().y, house->y - kCloseUpH / 2);
    const obj_q* d = g.first<obj_q>();
    const double dist = std::hypot(house->x - gs().X, house->y - gs().Y);
    EXPECT_EQ(gs().q, kind::showSkeletonInfo);
    EXPECT_EQ(gs().click, "SKH4|4|" + distance_text(dist));
    // The sixth and seventh arguments hold the house's position, where the player dialog has t and
    // w; the eighth is the distance in both.
    const std::array<std::string, 8> args{d->arg1, d->arg2, d->arg3, d->arg4,
                                          d->arg5, d->arg6, d->arg7, d->arg8};
    EXPECT_EQ(args, (std::array<std::string, 8>{"SKH4", "Skeleton House", "4", "1400", "30", "6000", "3450",
                                                distance_text(dist)}));
}

// Does without the MapSlots fixture, whose SetUp loads the map; here the house must still be
// unplaced.
TEST(SkeletonHouse, WaitsAtTheCornerAndIgnoresTapsWhileTheMapLoads) {
    MapWorld w;
    w.enter_map();
    w.run(2);
    obj_house_of_skeleton* house = w.game().first<obj_house_of_skeleton>();
    EXPECT_EQ(house->x, 0);
    EXPECT_EQ(house->y, 0);
    // This corner brings world point (0, 0) to the middle of the view, so the tap at (320, 240)
    // falls on the house. Five frames are what a loaded house needs to open its dialog.
    w.game().view(0).view = eng::Rect{-320, -240, 640, 480};
    w.world.tap(320, 240);
    w.run(5);
    EXPECT_FALSE(w.game().exists<obj_q>());
    EXPECT_EQ(gs().q, "");
}

}  // namespace
