// The seeded random source: what a seed gives is part of every replay, so it is pinned here.
#include "engine/core/seeded_random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

TEST(SeededRandom, RepeatsForASeedAndStaysInRange) {
    SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.whole(0, 9000);
        EXPECT_EQ(x, b.whole(0, 9000));
        differs = differs || x != c.whole(0, 9000);
    }
    EXPECT_TRUE(differs);

    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.whole(-2, 2);
        ASSERT_GE(x, -2);
        ASSERT_LE(x, 2);
        lo = lo || x == -2;
        hi = hi || x == 2;
        double r = a.real(3.5);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 3.5);
    }
    EXPECT_TRUE(lo && hi);  // both ends are reachable
    EXPECT_EQ(a.whole(7, 7), 7);
    int swapped = a.whole(10, 5);
    EXPECT_TRUE(swapped >= 5 && swapped <= 10);
    int wide = a.whole(INT_MIN, INT_MAX);
    (void)wide;  // the whole range must not overflow
    a.seed(42);
    b.seed(42);
    EXPECT_EQ(a.real(1), b.real(1));
}

// Seeded battles and the engine's own stand-in replay these exact numbers; a new generator or mapping
// would quietly change every recorded outcome.
TEST(SeededRandom, ASeedGivesTheNumbersItAlwaysGave) {
    struct Case {
        std::uint64_t seed;
        std::vector<int> wholes;  // whole(0, 9000) six times
        double unit, degrees;     // then real(1) and real(360)
    };
    const Case cases[] = {
        {0, {1089, 339, 633, 237, 3807, 7066}, 0.8335914780042325, 145.26120482325248},
        {7, {8267, 3521, 525, 5402, 3952, 7184}, 0.8528833356158626, 61.454107132203546},
        {2, {3450, 3112, 1237, 3372, 6023, 3173}, 0.48806811484054191, 51.012420123100924},
    };
    for (const Case& c : cases) {
        SeededRandom r(c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.wholes.size(); ++i) got.push_back(r.whole(0, 9000));
        EXPECT_EQ(got, c.wholes) << "seed " << c.seed;
        EXPECT_DOUBLE_EQ(r.real(1), c.unit) << "seed " << c.seed;
        EXPECT_DOUBLE_EQ(r.real(360), c.degrees) << "seed " << c.seed;
    }
}

// Without a random source of the caller's the game draws from seed 0.
TEST_F(EngineTest, WithoutARandomSourceTheGameDrawsFromSeedZero) {
    SeededRandom expected(0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(game().random().whole(0, 9000), expected.whole(0, 9000));
}

}  // namespace
}  // namespace enginetest
