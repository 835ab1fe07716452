// Where an army stands on its way: the place for a start, a goal and the time left.
#include "protocol/march_progress.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace proto;

// Pins the rule that places a marching army: the full time is the distance, taken as at least 360,
// divided by 6, and the place is the start plus the way times 1 - left / full time. The tests
// check single places, then the full time behind them, then whole marches step by step.
TEST(MarchProgress, PlaceByStartGoalAndTimeLeft) {
    struct Case {
        const char* what;
        double sx, sy, ex, ey, left;
        long long x, y;
    };
    // The share of the way is not clamped, so odd times give places off the way. The offset is
    // cut, not the sum: with 54 of 60 left, a tenth of -127 is -12.7, cut to -12, which gives 488
    // where cutting 487.3 would give 487.
    for (const Case& c : {
             Case{"1200 away, full time 200: halfway", 0, 0, 1200, 0, 100, 600, 0},
             Case{"300 away counts as 360: full time 60", 0, 0, 300, 0, 30, 150, 0},
             Case{"180 away from a castle, halfway", 2000, 1600, 2180, 1600, 30, 2090, 1600},
             Case{"no time left: on the goal", 100, 200, 700, 1000, 0, 700, 1000},
             Case{"the full time left: on the start", 100, 200, 1300, 200, 200, 100, 200},
             Case{"more than the full time: behind the start", 0, 0, 360, 0, 120, -360, 0},
             Case{"overdue by the full time: a length beyond the goal", 0, 0, 360, 0, -60, 720, 0},
             Case{"start and goal on one point", 50, 70, 50, 70, 1000, 50, 70},
             Case{"going left, -12.7 is cut to -12", 500, 500, 373, 500, 54, 488, 500},
             Case{"up and left, each axis cut toward the start", 1000, 1000, 700, 600, 47, 870, 826},
         }) {
        const MarchPlace p = MarchProgress(c.sx, c.sy, c.ex, c.ey, c.left);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(MarchProgress, FullTimeHasAFloorOfSixtyAndThenGrowsWithTheDistance) {
    struct Case {
        double distance, full;
    };
    for (Case c : {Case{0, 60}, Case{180, 60}, Case{360, 60}, Case{361, 361.0 / 6}, Case{1200, 200}})
        EXPECT_DOUBLE_EQ(march_full_time(10, 20, 10 + c.distance, 20), c.full) << c.distance;
    // Only the distance counts, not the direction.
    EXPECT_DOUBLE_EQ(march_full_time(0, 0, 600, 800), march_full_time(600, 800, 0, 0));
}

TEST(MarchProgress, TheArmyOnlyMovesTowardTheGoalAsTimeRunsOut) {
    struct Way {
        double sx, sy, ex, ey;
    };
    for (Way w : {Way{0, 0, 1200, 0}, Way{3000, 2000, 150, 5800}, Way{400, 400, 420, 380}}) {
        const double full = march_full_time(w.sx, w.sy, w.ex, w.ey);
        const double len = std::hypot(w.ex - w.sx, w.ey - w.sy);
        double before = -1;
        // Rounding up starts the 4750 long way at 792, just over its full time of 791.67, so its
        // first place is one unit behind the start on each axis.
        for (double left = std::ceil(full); left >= 0; --left) {
            const MarchPlace p = MarchProgress(w.sx, w.sy, w.ex, w.ey, left);
            const double gone = std::hypot(double(p.x) - w.sx, double(p.y) - w.sy);
            // Equal is allowed: the short way covers 20 units per axis in 60 steps, so its
            // whole-number place stands still for some of them.
            EXPECT_GE(gone, before) << "left " << left;
            // Within the way while time is left, off it by less than a unit on each axis.
            EXPECT_LE(gone, len + 1e-9);
            before = gone;
        }
        const MarchPlace end = MarchProgress(w.sx, w.sy, w.ex, w.ey, 0);
        EXPECT_EQ(end.x, (long long)w.ex);
        EXPECT_EQ(end.y, (long long)w.ey);
    }
}
