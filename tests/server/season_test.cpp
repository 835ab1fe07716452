// Two simulated weeks of a small realm on the test clock, the world's invariants checked every hour.
#include <gtest/gtest.h>

#include "support/season_sim.hpp"

TEST(Season, TwoWeeksOfASmallRealmKeepEveryInvariant) {
    kvsim::SeasonConfig c;
    c.players = 24;
    c.days = 14;
    c.threads = 4;
    c.act_chance = 0.2;
    c.check_every_hours = 1;
    kvsim::Season season(c);
    kvsim::SeasonResult r = season.run();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.transport_errors, 0);
    // Enough happened for the checks to mean something.
    EXPECT_GT(r.battles, 200);
    for (const char* how : {"server", "result", "recall"}) EXPECT_GT(r.settled_by[how], 0) << how;
    for (const char* kind : {"attack", "house", "castle", "relocate", "reinforce", "rally_attack"})
        EXPECT_GT(r.kinds[kind], 0) << kind;
}
