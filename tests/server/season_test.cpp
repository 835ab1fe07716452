// Simulated weeks of a small realm on the test clock, the world's invariants checked as it goes: on one
// server, and on four sharing one PostgreSQL database.
#include <gtest/gtest.h>

#include "support/season_sim.hpp"

namespace {

void expect_a_sound_season(const kvsim::SeasonResult& r) {
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.transport_errors, 0);
    // Enough happened for the checks to mean something.
    EXPECT_GT(r.battles, 200);
    auto count = [](const std::map<std::string, long>& m, const char* k) {
        auto it = m.find(k);
        return it == m.end() ? 0L : it->second;
    };
    for (const char* how : {"server", "result", "recall"}) EXPECT_GT(count(r.settled_by, how), 0) << how;
    for (const char* kind : {"attack", "house", "castle", "relocate", "reinforce", "rally_attack"})
        EXPECT_GT(count(r.kinds, kind), 0) << kind;
}

// 24 players, a fifth of them acting in each ten-minute step.
kvsim::SeasonConfig small_realm(int days) {
    kvsim::SeasonConfig c;
    c.players = 24;
    c.days = days;
    c.threads = 4;
    c.act_chance = 0.2;
    c.check_every_hours = 1;
    return c;
}

}  // namespace

TEST(Season, TwoWeeksOfASmallRealmKeepEveryInvariant) {
    if (kvtest::server_tests_on_postgres())
        GTEST_SKIP() << "chooses its back end itself: ran in the first run";
    kvsim::Season season(small_realm(14));
    expect_a_sound_season(season.run());
}

// Four servers on one PostgreSQL database, every request to the next of them and every server
// sweeping at once between the steps: no march, tick or payout is applied twice.
TEST(Season, FourServersOnOnePostgresqlKeepEveryInvariant) {
    if (kvtest::server_tests_on_postgres())
        GTEST_SKIP() << "chooses its back end itself: ran in the first run";
    if (kvtest::postgres_base_url().empty())
        GTEST_SKIP() << "KV_TEST_POSTGRES is not set: no PostgreSQL cluster to test against";
    kvsim::SeasonConfig c = small_realm(7);
    c.threads = 8;
    c.act_chance = 0.25;
    c.check_every_hours = 2;
    c.backend = kvtest::Backend::postgresql;
    c.servers = 4;
    kvsim::Season season(c);
    expect_a_sound_season(season.run());
}
