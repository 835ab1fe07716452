// Rally points and monster castles: what the rally-point list starts, the points' flags and dialogs, the
// castles' polls, marches and press.
#include <gtest/gtest.h>

#include <cmath>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "map/map_region.hpp"
#include "map/obj_castle.hpp"
#include "map/obj_draw_attacks.hpp"
#include "map/obj_rp.hpp"
#include "march_world.hpp"

namespace {

using namespace kv;
using eng::DrawKind;
using maptest::gaps;

// Every scenario starts with all four regions read and the rally-point request still unanswered,
// so no march layer or castle exists until a test answers it or creates one by hand.
struct OnTheMap : ::testing::Test {
    maptest::ReadyMap w;
    // Bound from w, so w has to stay declared above it: members are initialised in the order of
    // declaration.
    eng::Game& g = w.game();

    void SetUp() override { w.load_to_ready(); }
    // A tap on the picture's point over world point (x, y) when view v shows the map.
    void tap_in(const eng::Rect& v, double x, double y) {
        // World to screen: the offset inside the view, scaled to a 640 x 480 picture. With the
        // view at 0, 0 and 2000 x 1500, world point (900, 800) becomes screen point (288, 256).
        w.world.tap((x - v.x) * 640 / v.w, (y - v.y) * 480 / v.h);
    }
    // Converts with the view of this moment. If the view is about to change, tap_in has to be
    // given the coming one, or the point lands elsewhere.
    void tap_world(double x, double y) { tap_in(g.view(0).view, x, y); }
    void press_world(double x, double y) {
        const eng::Rect& v = g.view(0).view;
        w.world.press((x - v.x) * 640 / v.w, (y - v.y) * 480 / v.h);
    }
};

// Two stages are told apart: one frame after the answer the layer and the castles exist while the
// points still carry their default name; kApplyDelay frames later the points are filled and the
// loader is gone.
TEST_F(OnTheMap, TheRallyListStartsTheMarchLayerAndTheCastlesAtOnceAndFillsThePointsLater) {
    EXPECT_FALSE(g.exists<obj_draw_attacks>());
    EXPECT_FALSE(g.exists<obj_castle>());
    ASSERT_TRUE(w.answer_rally_points("rp1,2,Ann,150,2,950,820|"));
    w.run(1);
    EXPECT_TRUE(g.exists<obj_draw_attacks>());
    const std::vector<obj_castle*> castles = g.all<obj_castle>();
    ASSERT_EQ(castles.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        const obj_castle* c = castles[size_t(n - 1)];
        EXPECT_EQ(c->N, n);
        EXPECT_EQ(c->x, castle_place(n).x);
        EXPECT_EQ(c->y, castle_place(n).y);
        EXPECT_EQ(map_region((long long)c->x, (long long)c->y), n) << "castle N stands in region N";
        // The count is already 1 because a castle sends its first poll on being created, each to
        // the path with its own number.
        EXPECT_EQ(w.http.count_to("getCastle" + std::to_string(n) + "Attacks.php"), 1);
    }
    EXPECT_TRUE(g.exists<obj_castle1>() && g.exists<obj_castle4>());
    EXPECT_EQ(w.http.count_to("getAllAttacks.php"), 1);
    obj_rp* rp1 = g.all<obj_rp>()[0];
    EXPECT_EQ(rp1->name, "RP");
    w.run(obj_get_RP::kApplyDelay);
    EXPECT_EQ(rp1->name, "Ann");
    EXPECT_EQ(rp1->x, 950);
    EXPECT_FALSE(g.exists<obj_get_RP>());
}

TEST_F(OnTheMap, ARecordWithoutAnyPipeFillsNothing) {
    ASSERT_TRUE(w.answer_rally_points("rp1,2,Ann,150,2,950,820"));
    // One frame to take the answer in, then the full delay, so a record that was going to be
    // applied would show by now.
    w.run(1 + obj_get_RP::kApplyDelay);
    EXPECT_EQ(g.all<obj_rp>()[0]->name, "RP");
    EXPECT_EQ(g.count<obj_castle>(), 4) << "any answer that is not a lost one starts the castles";
    EXPECT_FALSE(g.exists<obj_get_RP>());
}

TEST_F(OnTheMap, ALostRallyListIsAskedAgainAfterAWhile) {
    struct Case {
        const char* what;
        const char* text;  // null: the transport fails
    };
    // The cases share one world: each pass answers the request that the retry of the pass before
    // sent out, so the last request must be looked up anew every time.
    for (const Case& c : {Case{"no connection", "IOException"}, Case{"empty", ""}, Case{"failed", nullptr}}) {
        SCOPED_TRACE(c.what);
        const int asked = w.http.count_to("getAllRP.php");
        const eng::FakeRequest* r = w.http.last_to("getAllRP.php");
        ASSERT_TRUE(c.text ? w.http.answer(r->handle, c.text) : w.http.fail(r->handle));
        // Pins the retry to the exact frame: still the old count after kRetryDelay frames, one
        // more request on the frame after.
        w.run(obj_get_RP::kRetryDelay);
        EXPECT_EQ(w.http.count_to("getAllRP.php"), asked);
        EXPECT_FALSE(g.exists<obj_castle>());
        EXPECT_FALSE(g.exists<obj_draw_attacks>());
        w.run(1);
        EXPECT_EQ(w.http.count_to("getAllRP.php"), asked + 1);
    }
    ASSERT_TRUE(w.answer_rally_points("rp3,1,Bob,10,1,900,2300|"));
    w.run(1 + obj_get_RP::kApplyDelay);
    EXPECT_EQ(g.count<obj_castle>(), 4);
    // The only record in the list is rp3 and it fills the third point: the record's own name picks
    // the point, not its position in the list.
    EXPECT_EQ(g.all<obj_rp>()[2]->name, "Bob");
}

TEST(RallyPoints, DialogKindByThePlayersAndThePointsAlliance) {
    struct Case {
        int player, point;
        const char* kind;
    };
    // Equal alliances open the donation dialog only when they are real ones: 2 on 2 donates, but 0
    // on 0 counts as an enemy, and so does a player with -1.
    for (Case c :
         {Case{-1, 0, kind::showEnemyRP}, Case{-1, 3, kind::showEnemyRP}, Case{2, 2, kind::donateArmyToRP},
          Case{2, 3, kind::showEnemyRP}, Case{2, 0, kind::showEnemyRP}, Case{0, 0, kind::showEnemyRP},
          Case{5, 5, kind::donateArmyToRP}})
        EXPECT_STREQ(rally_dialog_kind(c.player, c.point), c.kind) << c.player << " on " << c.point;
}

TEST(RallyPoints, DistanceTextWholeOrWithTwoDecimals) {
    struct Case {
        double d;
        const char* text;
    };
    // Whether the number is whole is settled before rounding: 2.999 keeps its decimals and reads
    // 3.00, while 500 has none.
    for (Case c : {Case{500, "500"}, Case{0, "0"}, Case{std::sqrt(2.0), "1.41"}, Case{250.5, "250.50"},
                   Case{2.999, "3.00"}, Case{1234.567, "1234.57"}})
        EXPECT_EQ(distance_text(c.d), c.text) << c.d;
}

TEST_F(OnTheMap, ATapZoomsOnThePointAndRaisesItsDialogWithTheLockTakenAtOnce) {
    ASSERT_TRUE(w.answer_rally_points("rp1,2,Ann,150,3,900,800|rp2,4,Cid,20,1,1150,800|"));
    w.run(1 + obj_get_RP::kApplyDelay);
    // The same alliance as rp1 and not that of rp2, so the two points would raise different kinds
    // of dialog. The last check of q relies on this.
    gs().allianceID = 2;
    // 300 across and 400 down from (900, 800) make 500, the text expected in click.
    gs().X = 1200, gs().Y = 1200;  // 500 from rp1
    g.view(0).view = eng::Rect{0, 0, 2000, 1500};
    ASSERT_EQ(gs().question_exist, 0);
    tap_world(900, 800);
    w.run(2);  // pressed, released
    EXPECT_EQ(gs().question_exist, 1) << "taken at the tap";
    // The other point, in the close-up to come, tapped before the dialog stands: nothing.
    tap_in(close_up_centred(900, 800), 1150, 800);
    w.run(1);
    const eng::Rect& v = g.view(0).view;
    EXPECT_DOUBLE_EQ(v.w, kCloseUpW);
    EXPECT_DOUBLE_EQ(v.x + v.w / 2, 900);
    EXPECT_DOUBLE_EQ(v.y + v.h / 2, 800);
    w.run(1);
    // The lock is taken two frames after the tap, but the dialog stands only on the fifth. Without
    // the early lock a second tap could get in between.
    EXPECT_FALSE(g.exists<obj_q>());
    w.run(1);
    ASSERT_EQ(g.count<obj_q>(), 1);
    const obj_q* d = g.first<obj_q>();
    EXPECT_EQ(gs().q, kind::donateArmyToRP);
    EXPECT_EQ(gs().click, "500");
    EXPECT_EQ(d->x, 900);
    EXPECT_EQ(d->y, 800);
    EXPECT_EQ(d->arg1, "rp1");
    EXPECT_EQ(d->arg2, "Ann");
    EXPECT_EQ(d->arg3, "150");
    EXPECT_EQ(d->arg4, "3") << "the level goes to the dialog";
    EXPECT_TRUE(d->arg5.empty());
    // Leaves time for a second dialog to appear. One from rp2 would have turned q into
    // showEnemyRP, since its alliance 4 is not the player's 2.
    w.run(20);
    EXPECT_EQ(g.count<obj_q>(), 1);
    EXPECT_EQ(gs().q, kind::donateArmyToRP) << "the second tap never came through";
}

TEST_F(OnTheMap, AnOwnedPointWearsARingOfFlagsAnUnownedOneOnlyItsOwn) {
    ASSERT_TRUE(w.answer_rally_points("rp1,4,Ann,150,3,900,800|rp2,0,nobody,0,0,1500,800|"));
    w.run(1 + obj_get_RP::kApplyDelay);
    g.view(0).view = eng::Rect{0, 0, 2000, 1500};
    w.run(1);
    const std::vector<const eng::DrawCmd*> circles = w.drawn(DrawKind::Circle);
    ASSERT_EQ(circles.size(), 3u) << "only the owned point has a ring";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(circles[i]->x, 900);
        EXPECT_EQ(circles[i]->radius, 248 + 2 * double(i));
        EXPECT_FALSE(circles[i]->filled);
    }
    int ring = 0, own = 0, unowned = 0;
    for (const eng::DrawCmd* f : w.world.sprites("spr_rp_flag")) {
        const double dx = f->x - 900, dy = f->y - 800;
        // Only ring flags have scale 1.2; the rest are sorted by nearness to either point. Both
        // points lie at y 800, so dy serves for both, and flags of points outside the list fall
        // into no group.
        if (f->xscale == 1.2) {
            ++ring;
            EXPECT_EQ(f->frame, 4);
            // The diagonal flags stand 175 off in both directions, which is 247.49 from the
            // centre; the four straight ones stand at 250.
            EXPECT_NEAR(std::hypot(dx, dy), std::abs(dx) == std::abs(dy) ? 247.49 : 250, 0.01);
        } else if (std::abs(f->x - 1500) < 100 && std::abs(dy) < 100) {
            ++unowned;
            EXPECT_EQ(f->frame, 0);
        } else if (std::abs(dx) < 100 && std::abs(dy) < 100) {
            ++own;
            EXPECT_EQ(f->frame, 4);
        }
    }
    EXPECT_EQ(ring, 8);
    EXPECT_EQ(own, 2) << "full size above, half size at the right";
    EXPECT_EQ(unowned, 2);
}

TEST_F(OnTheMap, TheFirstCastlePollsOnItsOwnSchedule) {
    // Created without answering the rally list, so this is the only castle and its requests are
    // the only ones counted.
    g.create<obj_castle1>(2000, 1600);
    EXPECT_EQ(w.http.last_to("getCastle1Attacks.php")->body, "hash=" + cfg().request_token);
    std::vector<int> at = w.request_frames("getCastle1Attacks.php", 4000);
    // Frame 0 stands for the poll sent at creation, which request_frames does not see. The polls
    // then fall at 120, 300, 540 and so on to 3840; the next would be at 4440, past the 4000
    // frames.
    at.insert(at.begin(), 0);
    EXPECT_EQ(gaps(at), (std::vector<int>{120, 180, 240, 300, 360, 420, 480, 540, 600, 600}));
}

TEST_F(OnTheMap, OtherCastlesWaitLongerForTheirSecondPoll) {
    g.create<obj_castle3>(2000, 4600);
    std::vector<int> at = w.request_frames("getCastle3Attacks.php", 4000);
    at.insert(at.begin(), 0);
    // Each wait is 60 longer until the cap: 570 would be followed by 630 and stays at 600.
    EXPECT_EQ(gaps(at), (std::vector<int>{150, 210, 270, 330, 390, 450, 510, 570, 600}));
}

TEST_F(OnTheMap, DrawCastleAttacksAsksOnlyCastlesOneToFour) {
    obj_castle* c = g.create<obj_castle2>(6000, 1600);
    // Drops the castle's own first poll, so that the requests for 1 and 4 end up at index 0 and 1
    // for the handle checks below.
    w.http.clear();
    struct Case {
        long long n;
        const char* path;  // null: nothing asked
    };
    for (Case k :
         {Case{0, nullptr}, Case{5, nullptr}, Case{-1, nullptr}, Case{1, "Map/Castle/getCastle1Attacks.php"},
          Case{4, "Map/Castle/getCastle4Attacks.php"}}) {
        const int before = int(w.http.requests().size());
        // The castle passed in is number 2, yet 1 and 4 are asked for: the argument decides the
        // path and the handle, not the object.
        draw_castle_attacks(*c, k.n);
        if (!k.path) {
            EXPECT_EQ(int(w.http.requests().size()), before) << k.n;
            continue;
        }
        ASSERT_EQ(int(w.http.requests().size()), before + 1) << k.n;
        EXPECT_NE(w.http.last()->url.find(k.path), std::string::npos);
    }
    EXPECT_EQ(c->getCastle1Attacks.id, w.http.requests()[0].handle) << "into the handle of that number";
    EXPECT_EQ(c->getCastle4Attacks.id, w.http.requests()[1].handle);
}

TEST_F(OnTheMap, ACastleDrawsItsArmiesFromItsOwnPlaceUntilTheNextGoodReply) {
    obj_castle* c = g.create<obj_castle1>(2000, 1600);
    g.view(0).view = eng::Rect{1000, 1000, 2000, 1500};
    w.run(1);
    EXPECT_TRUE(w.drawn(DrawKind::Arrow).empty());
    EXPECT_EQ(w.world.sprites("spr_castle").size(), 1u);
    // The last field is the time left. The expected places fit a whole time of a sixth of the
    // distance but at least 60: 1200 gives 200, while 180 gives 60 and not 30.
    ASSERT_TRUE(w.answer_last("getCastle1Attacks.php", "2180|1600|7|30~2000|2800|8|200~1|2|3|4|5~"));
    w.run(2);
    const std::vector<const eng::DrawCmd*> arrows = w.drawn(DrawKind::Arrow);
    ASSERT_EQ(arrows.size(), 4u) << "two marches; five fields and the empty piece draw nothing";
    EXPECT_EQ(arrows[0]->x, 2000);
    EXPECT_EQ(arrows[0]->x2, 2180);
    EXPECT_EQ(arrows[0]->colour, eng::c_white);
    EXPECT_EQ(arrows[1]->colour, eng::c_black);
    EXPECT_EQ(arrows[1]->width, 35);
    EXPECT_EQ(arrows[1]->x2, 2090) << "180 away, 30 of 60 left: halfway";
    EXPECT_EQ(arrows[3]->x2, 2000);
    EXPECT_EQ(arrows[3]->y2, 1600) << "1200 away with all 200 left: still at the castle";
    const std::vector<const eng::DrawCmd*> skeletons = w.world.sprites("spr_skeleton_walking");
    ASSERT_EQ(skeletons.size(), 8u);
    // Index 3 is the last of the first army's four, the one drawn on the place itself without an
    // offset.
    EXPECT_EQ(skeletons[3]->x, 2090);
    EXPECT_EQ(skeletons[3]->frame, 3);
    EXPECT_EQ(skeletons[3]->xscale, 0.5);
    // The castle over the beginnings of its lines.
    const auto& cmds = w.world.frame().list.cmds;
    size_t castle_at = 0, last_line = 0;
    // Commands are kept in drawing order, so a higher index is painted over a lower one; the loop
    // keeps the last index of each kind.
    for (size_t i = 0; i < cmds.size(); ++i) {
        if (cmds[i].kind == DrawKind::Sprite && cmds[i].sprite == w.world.sprite("spr_castle")) castle_at = i;
        if (cmds[i].kind == DrawKind::Line) last_line = i;
    }
    EXPECT_GT(castle_at, last_line);
    // The armies stand still between answered polls.
    w.run(100);
    EXPECT_EQ(w.drawn(DrawKind::Arrow)[1]->x2, 2090);
    // A late answer to an older poll is dropped; no connection clears the armies.
    ASSERT_TRUE(w.http.answer(w.replaced_poll("getCastle1Attacks.php", 20, 180), "2180|1600|7|0"));
    w.run(2);
    // The late answer belonged to the poll of frame 120, replaced at frame 300. With nothing left
    // to go, it would have put the army at 2180.
    EXPECT_EQ(w.drawn(DrawKind::Arrow)[1]->x2, 2090);
    ASSERT_TRUE(w.answer_last("getCastle1Attacks.php", "IOException"));
    w.run(2);
    EXPECT_TRUE(w.drawn(DrawKind::Arrow).empty());
    EXPECT_TRUE(c->marches.empty());
}

TEST_F(OnTheMap, ACastlePressIsTakenUnderAnOpenDialog) {
    obj_castle* c = g.create<obj_castle1>(2000, 1600);
    g.view(0).view = eng::Rect{1000, 1000, 2000, 1500};
    gs().q = kind::showEnemyRP;
    g.create<obj_q>(2000, 1750);
    // Gives the dialog time to take the lock, which the next line confirms before the press.
    w.run(10);
    ASSERT_EQ(gs().question_exist, 1);
    press_world(2000, 1580);
    w.run(1);
    EXPECT_EQ(c->opacity, 1);
    const eng::DrawCmd* text = w.world.text(kCastleText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 2000 - 130);
    EXPECT_EQ(text->y, 1600 + 40);
    EXPECT_EQ(text->alpha, 1);
    w.run(1);
    const eng::Rect& v = g.view(0).view;
    EXPECT_DOUBLE_EQ(v.w, kCloseUpW);
    EXPECT_DOUBLE_EQ(v.x, 2000 - 352.8);
    // The view is centred fifty above the castle: 254.7 is half the close-up's height.
    EXPECT_DOUBLE_EQ(v.y, 1600 - 50 - 254.7);
    EXPECT_EQ(gs().question_exist, 1) << "the dialog's lock is left as it was";
    EXPECT_EQ(g.count<obj_q>(), 1);
    // The text fades in seventeen steps of five frames and sinks as it goes.
    w.run(4);
    // One step has taken 0.06 off the opacity, so the text has sunk from 1640 to 1641.2.
    EXPECT_NEAR(w.world.text(kCastleText)->y, 1600 + 60 - 20 * 0.94, 1e-9);
    w.run(79);
    ASSERT_TRUE(w.world.shows_text(kCastleText));
    // Sixteen steps leave an opacity of 0.04, and the text is drawn 0.2 stronger than that. The
    // next frame brings the seventeenth step, which would go below zero, and the text is gone.
    EXPECT_NEAR(w.world.text(kCastleText)->alpha, 0.24, 1e-9);
    w.run(1);
    EXPECT_FALSE(w.world.shows_text(kCastleText));
}

}  // namespace
