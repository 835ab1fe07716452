// The world's pure rules: layout, march time, the fight, protection and the small tables.
#include "server/rules/world_rules.hpp"

#include <gtest/gtest.h>

#include <map>

#include "server/rules/battle_outcome.hpp"
#include "server/rules/march_time.hpp"
#include "server/rules/world_layout.hpp"

using namespace kvs;

TEST(WorldLayout, KnownSlotsAndTheClearances) {
    const auto slots = lay_out_slots();
    ASSERT_EQ(slots.size(), 800u);
    // The known points include the first and last slot of every region's block of 200, so a shift
    // in numbering or in a region's origin shows at once. Slot vid stands at index vid - 1.
    const std::map<int, Point> known = {{1, {550, 176}},     {2, {726, 168}},     {20, {963, 328}},
                                        {100, {3556, 1369}}, {200, {3380, 2736}}, {201, {4567, 126}},
                                        {400, {7573, 2739}}, {401, {523, 3137}},  {600, {3766, 5742}},
                                        {601, {4777, 3140}}, {800, {7546, 5761}}};
    for (const auto& [vid, p] : known) {
        EXPECT_EQ(slots[vid - 1].vid, vid);
        EXPECT_EQ((Point{slots[vid - 1].x, slots[vid - 1].y}), p) << vid;
    }
    for (const SlotRecord& s : slots) {
        const int r = s.region;
        EXPECT_EQ(r, region_of_slot(s.vid));
        EXPECT_EQ(r, region_of({s.x, s.y}));
        // Slots are stored in world coordinates, while the margins are the same in every region,
        // so the region's origin is subtracted before comparing.
        const Point o = region_origin(r), local{s.x - o.x, s.y - o.y};
        EXPECT_TRUE(local.x >= 120 && local.x <= 3780 && local.y >= 120 && local.y <= 2780) << s.vid;
        EXPECT_GE(distance({s.x, s.y}, castle_point(r)), 450) << s.vid;
        EXPECT_GE(distance({s.x, s.y}, house_point(r)), 250) << s.vid;
        // Each region owns four consecutive rally points: region 1 has 1 to 4, region 4 has 13 to
        // 16.
        for (int n = 4 * r - 3; n <= 4 * r; ++n) EXPECT_GE(distance({s.x, s.y}, rally_point_point(n)), 350);
        // Region 1 alone keeps a further spot clear, given in the region's own coordinates.
        if (r == 1) {
            EXPECT_GE(distance(local, {3733, 2700}), 250) << s.vid;
        }
    }
    // Checks all 319,600 pairs, across region borders too. ASSERT ends the test at the first pair
    // too close, where EXPECT could print thousands. Slots 1 and 2, for example, are 176 apart in
    // x and 8 in y, a little over 176 in all.
    for (std::size_t a = 0; a < slots.size(); ++a)
        for (std::size_t b = a + 1; b < slots.size(); ++b)
            ASSERT_GE(distance({slots[a].x, slots[a].y}, {slots[b].x, slots[b].y}), 168) << a << " " << b;
}

TEST(WorldLayout, RegionsSplitAtTheMiddleLines) {
    // A point on a dividing line belongs to the region right of it or below it: x 4000 is already
    // region 2 and y 3000 already region 3.
    EXPECT_EQ(region_of({3999, 2999}), 1);
    EXPECT_EQ(region_of({4000, 2999}), 2);
    EXPECT_EQ(region_of({3999, 3000}), 3);
    EXPECT_EQ(region_of({4000, 3000}), 4);
    EXPECT_EQ(castle_point(4), (Point{6000, 4600}));
    EXPECT_EQ(house_point(2), (Point{6000, 450}));
    EXPECT_EQ(rally_point_point(1), (Point{900, 800}));
    EXPECT_EQ(rally_point_point(16), (Point{7100, 5300}));
}

TEST(MarchTime, SixPointsASecondAndAMinuteAtLeast) {
    const struct {
        double d;
        std::int64_t seconds;
    } cases[] = {{0, 60}, {300, 60}, {360, 60}, {360.1, 61}, {1200, 200}, {1201, 201}, {10000, 1667}};
    for (const auto& c : cases) EXPECT_EQ(march_seconds(c.d), c.seconds) << c.d;
    // The time left is rounded up as well, so 1999 ms show as 2 seconds and 0 appears only once
    // the moment has come. Past it, the result stays 0 and does not turn negative.
    EXPECT_EQ(seconds_left(10'000, 8'001), 2);
    EXPECT_EQ(seconds_left(10'000, 9'000), 1);
    EXPECT_EQ(seconds_left(10'000, 10'000), 0);
    EXPECT_EQ(seconds_left(10'000, 12'000), 0);
}

TEST(BattleOutcome, VillagesHousesAndRallyPoints) {
    struct Case {
        const char* what;
        std::int64_t s;
        Defender d;
        Outcome want;
    };
    // This village has P = 500 + 60 + 30 = 590. The other village cases copy it and change only
    // what they are about, so a difference in outcome comes from those fields.
    Defender village{Defence::Village, 50, 2, 0, 0, 20000, 300, false};
    Defender walled = village;
    walled.wall = 1;
    walled.tower = 4;
    Defender poor = village;
    poor.gold = -500;
    Defender castle_target = village;
    castle_target.castle_attack = true;
    castle_target.pop = 40;
    Defender house{Defence::House, 35, 1, 0, 0, 0, 0, false};
    Defender point{Defence::RallyPoint, 120, 1, 0, 2, 0, 0, false};
    const Case cases[] = {
        // A 1000, P 590: 26 % of 20000 is 5200 (cap 7100); 14 villagers.
        {"the worked example", 100, village, {true, 29, 71, 50, 5200, 14, 5214}},
        // P = 500 + 180 + 150 + 30 = 860 holds 80 (A 800): the attackers all fall, 40 defenders.
        {"wall and tower hold", 80, walled, {false, 80, 0, 40, 0, 0, 0}},
        // A tie is held.
        {"a tie", 59, village, {false, 59, 0, 29, 0, 0, 0}},
        {"debt loses no gold", 100, poor, {true, 29, 71, 50, 0, 14, 14}},
        // Castles take villagers up to their survivors, no gold.
        {"a castle", 100, castle_target, {true, 29, 71, 50, 0, 40, 40}},
        // Skeletons count 8: P 280 against A 300.
        {"a house falls", 30, house, {true, 14, 16, 35, 0, 0, 0}},
        {"a house holds", 20, house, {false, 20, 0, 12, 0, 0, 0}},
        // Troops 10 each and 100 a level: P 1400.
        {"a point holds", 100, point, {false, 100, 0, 50, 0, 0, 0}},
        {"a point falls", 200, point, {true, 70, 130, 120, 0, 0, 0}},
    };
    // The expected losses fit half the other side's strength divided by the worth of one soldier,
    // rounded down. A win over P 590 costs 590 / 20 = 29 attackers; 20 attackers with A 200 cost a
    // holding house 200 / 16 = 12 skeletons. Damage is gold plus villagers, 5200 + 14 = 5214.
    for (const Case& c : cases) {
        Outcome o = fight(c.s, c.d);
        EXPECT_EQ(o.attacker_won, c.want.attacker_won) << c.what;
        EXPECT_EQ(o.la, c.want.la) << c.what;
        EXPECT_EQ(o.survivors, c.want.survivors) << c.what;
        EXPECT_EQ(o.ld, c.want.ld) << c.what;
        EXPECT_EQ(o.g, c.want.g) << c.what;
        EXPECT_EQ(o.lp, c.want.lp) << c.what;
        EXPECT_EQ(o.damage, c.want.damage) << c.what;
        // Holds for every outcome: nobody sent is lost twice or forgotten.
        EXPECT_EQ(o.la + o.survivors, c.s) << c.what;
    }
}

TEST(BattleOutcome, LootIsCappedByWhatTheSurvivorsCarry) {
    // 38 % of ten million would be 3,800,000 gold, so only the carrying limit of 100 a survivor
    // can explain the 900 expected.
    Defender rich{Defence::Village, 0, 1, 0, 0, 10'000'000, 1000, false};
    Outcome o = fight(10, rich);
    // A 100 over P 30: 38 %, but 10 - 1 survivors carry 900 at most.
    EXPECT_EQ(o.survivors, 9);
    EXPECT_EQ(o.g, 900);
    EXPECT_EQ(o.lp, 1);
}

TEST(WorldRules, ProtectionSpyCastleAndHouses) {
    const std::int64_t now = 100LL * 86'400'000;
    EXPECT_EQ(protection_state(11, 0, now, now), 1);
    EXPECT_EQ(protection_state(12, 0, now, now), 0);
    EXPECT_EQ(protection_state(5, 1, now, now), 0);  // dropped by its own attack
    // Abandonment begins exactly at the limit and outranks protection, since level 5 alone would
    // give 1. One millisecond earlier the village is still an ordinary target.
    EXPECT_EQ(protection_state(5, 0, now - kAbandonedAfterMs, now), -1);
    EXPECT_EQ(protection_state(20, 0, now - kAbandonedAfterMs + 1, now), 0);

    // The pairs sit on the edges of the steps: below 10000 nothing is shown, up to 49999 a flat
    // 10000, from 50000 the true amount, and at most 500000.
    const std::pair<std::int64_t, std::int64_t> spy[] = {
        {-5, 0},        {9999, 0},        {10000, 10000},     {49999, 10000},
        {50000, 50000}, {200000, 200000}, {9'000'000, 500000}};
    for (auto [gold, shown] : spy) EXPECT_EQ(spy_gold(gold), shown) << gold;

    EXPECT_EQ(castle_army(0, 0), 10);
    EXPECT_EQ(castle_army(20, 105), 40);
    EXPECT_EQ(castle_army(26, 2000), 100);

    HouseRecord emptied{1003, 0, 0, 0};
    // house_at computes growth from the stored record and the time asked for. Both calls start
    // from the same emptied record, so the second result does not build on the first.
    HouseRecord later = house_at(emptied, 600'000);
    EXPECT_EQ(later.pop, 5);
    EXPECT_EQ(later.skeletons, 2);
    HouseRecord long_after = house_at(emptied, 1'000'000'000);
    EXPECT_EQ(long_after.pop, kHousePopMax);
    EXPECT_EQ(long_after.skeletons, 65);

    // Without an owner the level is 0. With one, the expected levels fit 1 plus one for every full
    // hundred troops, up to 10: 250 troops give 1 + 2 = 3.
    RallyPointRecord rp;
    EXPECT_EQ(rally_point_level(rp), 0);
    rp.owner_pid = "x";
    rp.troops = 99;
    EXPECT_EQ(rally_point_level(rp), 1);
    rp.troops = 250;
    EXPECT_EQ(rally_point_level(rp), 3);
    rp.troops = 5000;
    EXPECT_EQ(rally_point_level(rp), 10);
}

TEST(WorldRules, ServerMadeIds) {
    for (const char* id : {"SKH1", "skh4", "CASTLE3", "castle1", "rp1", "RP16", "Rp9"})
        EXPECT_TRUE(is_server_made_id(id)) << id;
    // Numbers outside the range, a missing number, leading zeros and trailing letters all make an
    // id an ordinary one.
    for (const char* id : {"SKH5", "SKH0", "CASTLE", "rp17", "rp0", "rp01", "rp1x", "12KV20231114"})
        EXPECT_FALSE(is_server_made_id(id)) << id;
    EXPECT_EQ(house_of_pid("SKH2"), 2);
    // Recognising a reserved id ignores letter case, but finding its house does not: skh2 is
    // reserved and still names no house.
    EXPECT_EQ(house_of_pid("skh2"), std::nullopt);
    EXPECT_EQ(rally_of_pid("rp12"), 12);
    EXPECT_EQ(rally_of_pid("rp-1"), std::nullopt);
    // The standard test vector.
    EXPECT_EQ(fnv1a32("a"), 0xe40c292cu);
}
