/*
 * Pins down how an instance's speed, path, timeline and animation change from frame to frame. The
 * tests start from a running game with an empty room, set up probes, run a known number of frames
 * and then compare the probe's fields or the shared event log. Log entries read
 * "frame:name:event", and the frame count carries on through a whole test, so the frame numbers
 * expected later in a test depend on how many frames its earlier parts ran.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class MotionTest : public EngineTest {
  protected:
    // The start takes frame 0, so the first frame a test runs is frame 1.
    void SetUp() override {
        add_empty_room();
        game().start();
    }
};

TEST_F(MotionTest, SpeedAndDirectionStayConsistentWithTheComponents) {
    struct Case {
        double dir, spd, h, v;
    };
    // 0 = right, 90 = up: y falls as the instance rises. Straight headings are exact.
    const Case cases[] = {{0, 3, 3, 0},
                          {90, 3, 0, -3},
                          {180, 2, -2, 0},
                          {270, 4, 0, 4},
                          {450, 1, 0, -1},
                          {-90, 1, 0, 1},
                          {45, std::sqrt(2.0), 1, -1}};
    for (const auto& c : cases) {
        Probe* p = probe("p");
        p->motion_set(c.dir, c.spd);
        EXPECT_NEAR(p->hspeed(), c.h, 1e-12) << c.dir;
        EXPECT_NEAR(p->vspeed(), c.v, 1e-12) << c.dir;
        // One component is zero here, so the sum equals the other one and is compared without
        // tolerance: 450 at speed 1 must give 0 + -1 = -1.
        if (c.h == 0 || c.v == 0) {
            EXPECT_EQ(p->hspeed() + p->vspeed(), c.h + c.v) << "exact at " << c.dir;
        }
    }
    Probe* p = probe("p");
    p->set_hspeed(-3);
    p->set_vspeed(-3);
    // Left and up in equal parts lies halfway between 90 and 180, and the speed is the root of 9 +
    // 9.
    EXPECT_DOUBLE_EQ(p->direction(), 135);
    EXPECT_DOUBLE_EQ(p->speed(), std::sqrt(18.0));
    // Both components are now zero, so the heading cannot be worked out from them and has to be
    // remembered apart.
    p->set_speed(0);
    EXPECT_DOUBLE_EQ(p->direction(), 135) << "a stopped instance keeps its heading";
    // A heading set while stopped counts once there is speed: (2, 0) plus 2 upward gives (2, -2),
    // which points to 45.
    p->set_direction(0);
    p->set_speed(2);
    p->motion_add(90, 2);
    EXPECT_DOUBLE_EQ(p->direction(), 45);
    EXPECT_DOUBLE_EQ(p->hspeed(), 2);
    EXPECT_DOUBLE_EQ(p->vspeed(), -2);
}

TEST_F(MotionTest, MovesByTheVectorWithGravityAndFriction) {
    Probe* p = probe("p", 100, 100);
    p->set_hspeed(5);
    game().run_frames(2);
    EXPECT_EQ(p->x, 110);
    // Holds the position before the latest move: 100, then 105, then 110.
    EXPECT_EQ(p->xprevious, 105);

    Probe* g = probe("g", 0, 0);
    g->gravity = 1;  // downward by default
    game().run_frames(3);
    EXPECT_EQ(g->vspeed(), 3);
    // Gravity joins the speed before the move; moving first would give 0 + 1 + 2 = 3.
    EXPECT_EQ(g->y, 6);  // 1 + 2 + 3

    Probe* f = probe("f", 0, 0);
    f->motion_set(0, 5);
    f->friction = 2;
    // Friction is taken off before the move and stops at zero: 5 becomes 3, 1, 0, not -1, so the
    // last two frames move nothing.
    game().run_frames(4);
    EXPECT_EQ(f->speed(), 0);
    EXPECT_EQ(f->x, 3 + 1);

    Probe* s = probe("s", 0, 0);
    s->gravity = 2;
    s->gravity_direction = 0;  // sideways gravity
    game().run_frame();
    EXPECT_EQ(s->x, 2);
    EXPECT_EQ(s->y, 0);
}

TEST_F(MotionTest, MoveTowardsPoint) {
    Probe* p = probe("p", 0, 0);
    // The point is 50 away, so the speed of 5 splits into 30/50 * 5 = 3 and 40/50 * 5 = 4, and ten
    // frames cover the distance.
    p->move_towards_point(30, 40, 5);
    EXPECT_NEAR(p->hspeed(), 3, 1e-12);
    EXPECT_NEAR(p->vspeed(), 4, 1e-12);
    game().run_frames(10);
    EXPECT_NEAR(p->x, 30, 1e-9);
    EXPECT_NEAR(p->y, 40, 1e-9);
}

TEST_F(MotionTest, PathIsFollowedAtItsSpeedAndEndsOnce) {
    Path path;
    // Two sides of 10 give 20; the way back from the last point to the first is not counted.
    path.points = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(path.length(), 20);
    Probe* p = probe("p", 500, 500);
    p->path_start(path, 5);  // absolute: jumps to the start
    EXPECT_EQ(p->x, 0);
    std::vector<std::pair<double, double>> seen;
    // One frame more than the 20 / 5 = 4 the path needs, to show that the instance then stays at
    // the end.
    for (int i = 0; i < 5; ++i) {
        game().run_frame();
        seen.emplace_back(p->x, p->y);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{5, 0}, {10, 0}, {10, 5}, {10, 10}, {10, 10}}));
    EXPECT_TRUE(logged("4:p:pathend"));
    // Counts over the whole log, so a second end reported in frame 5 would show.
    EXPECT_EQ(std::count_if(log().begin(), log().end(),
                            [](const std::string& e) { return e.find("pathend") != std::string::npos; }),
              1);
    EXPECT_FALSE(p->on_path());
    EXPECT_DOUBLE_EQ(p->direction(), 270) << "faces where it went";
}

TEST_F(MotionTest, RelativePathStartsWhereTheInstanceStands) {
    Path path;
    path.points = {{0, 0}, {0, -30}};
    Probe* p = probe("p", 200, 300);
    // With false the path is shifted so that its first point lies on the instance: 300 goes to
    // 290, then 280.
    p->path_start(path, 10, false);
    game().run_frames(2);
    EXPECT_EQ(p->x, 200);
    EXPECT_EQ(p->y, 280);
    // Ended by hand 10 short of the last point. Had it gone on, it would have arrived and reported
    // its end in frame 3.
    p->path_end();
    game().run_frames(2);
    EXPECT_EQ(p->y, 280);
    EXPECT_FALSE(logged("3:p:pathend"));
}

TEST_F(MotionTest, TimelineMomentsRunOnceInOrderWithoutLooping) {
    std::vector<std::string> ran;
    Timeline tl;
    // Added out of order on purpose: moments run by their index, and those with the same index in
    // the order they were added. Index 0 runs in the first frame after the start, so index 2 falls
    // in frame 3.
    tl.add(2, [&](Instance& i) { ran.push_back("m2@" + std::to_string(i.game().frame())); });
    tl.add(0, [&](Instance& i) { ran.push_back("m0@" + std::to_string(i.game().frame())); });
    tl.add(2, [&](Instance& i) { ran.push_back("m2b@" + std::to_string(i.game().frame())); });
    Probe* p = probe("p");
    p->timeline_start(tl);
    game().run_frames(8);
    EXPECT_EQ(ran, (std::vector<std::string>{"m0@1", "m2@3", "m2b@3"}));
    EXPECT_FALSE(p->timeline_running());

    // A moment runs just before the step of its frame.
    Timeline t2;
    t2.add(0, [](Instance& i) { log().push_back(std::to_string(i.game().frame()) + ":q:moment"); });
    Probe* q = probe("q");
    q->timeline_start(t2);
    game().run_frame();
    // Eight frames have run already, so this one is frame 9. The entries come back without their
    // frame number.
    auto f = log_of(9);
    auto m = std::find(f.begin(), f.end(), "q:moment");
    ASSERT_NE(m, f.end());
    EXPECT_EQ(*(m + 1), "q:step");
}

TEST_F(MotionTest, TimelineStoppedOrReplacedByAMomentStopsTheOldOne) {
    std::vector<int> ran;
    Timeline other;
    other.add(0, [&](Instance&) { ran.push_back(100); });
    Timeline tl;
    tl.add(0, [&](Instance& i) {
        ran.push_back(0);
        i.timeline_start(other);
    });
    // Shares index 0 with the moment above, so it would be next if the old timeline went on after
    // being replaced.
    tl.add(0, [&](Instance&) { ran.push_back(1); });
    Probe* p = probe("p");
    p->timeline_start(tl);
    game().run_frames(3);
    EXPECT_EQ(ran, (std::vector<int>{0, 100}));
    EXPECT_FALSE(p->timeline_running());
}

TEST_F(MotionTest, AnimationAdvancesWrapsAndReportsItsEnd) {
    Probe* p = probe("p", 0, 0, "strip");  // 4 frames
    p->image_speed = 0.5;
    std::vector<double> idx;
    for (int i = 0; i < 9; ++i) {
        game().run_frame();
        idx.push_back(p->image_index);
    }
    // The eighth step reaches 4, the number of frames in the strip, and wraps to 0; the end is
    // reported in that same frame.
    EXPECT_EQ(idx, (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 0, 0.5}));
    std::vector<long long> ends;
    for (long long f = 1; f <= 9; ++f)
        for (const auto& e : log_of(f))
            if (e == "p:animend") ends.push_back(f);
    EXPECT_EQ(ends, std::vector<long long>{8});
    // The drawn frame is the whole part of the index.
    const auto& cmds = world_.frame().list.cmds;
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back().frame, 0);

    Probe* back = probe("back", 0, 0, "strip");
    // Going backwards from 0 gives -1, which wraps to 3, and passing the start this way counts as
    // an animation end too.
    back->image_speed = -1;
    game().run_frame();
    EXPECT_EQ(back->image_index, 3);
    EXPECT_TRUE(logged("10:back:animend"));

    Probe* still = probe("still", 0, 0, "strip");
    still->image_speed = 0;
    still->image_index = 2;
    game().run_frames(3);
    EXPECT_EQ(still->image_index, 2);
    EXPECT_EQ(still->image_number(), 4);
}

}  // namespace
}  // namespace enginetest
