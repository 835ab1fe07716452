// The village rules both programs compute, as tables of cases.
#include "protocol/village_rules.hpp"

#include <gtest/gtest.h>

using namespace proto;

TEST(VillageRules, PopulationCapByHouses) {
    struct Case {
        std::int64_t houses, cap;
    };
    for (Case c :
         {Case{0, 0}, Case{1, 100}, Case{2, 200}, Case{6, 600}, Case{7, 650}, Case{12, 900}, Case{24, 1500}})
        EXPECT_EQ(population_cap(c.houses), c.cap) << c.houses;
}

TEST(VillageRules, UpkeepStartsAfterTheFirst150Spearmen) {
    struct Case {
        std::int64_t spearmen, gold;
    };
    for (Case c : {Case{0, 0}, Case{10, 0}, Case{150, 0}, Case{151, 360}, Case{300, 360}, Case{301, 720},
                   Case{451, 1080}})
        EXPECT_EQ(spearman_upkeep(c.spearmen), c.gold) << c.spearmen;
}

TEST(VillageRules, GoldMineIncomeAndFillTime) {
    struct Case {
        std::int64_t population, gold;
    };
    for (Case c :
         {Case{-20, 1}, Case{0, 1}, Case{149, 1}, Case{150, 2}, Case{299, 2}, Case{300, 3}, Case{1500, 11}})
        EXPECT_EQ(gold_mine_income(c.population), c.gold) << c.population;
    // At the least income an empty mine needs one step per gold of its capacity.
    EXPECT_EQ(kGoldMineFillSeconds, kGoldMineCapacity / gold_mine_income(0) * kGoldMineStepSeconds);
    // The game counts a step as 300 frames at 30 a second.
    EXPECT_EQ(kGoldMineStepSeconds * 30, 300);
}

TEST(VillageRules, GoldMineStepFillsUpToCapacityOnly) {
    struct Case {
        std::int64_t held, population, after;
    };
    for (Case c : {Case{0, 100, 1}, Case{0, 300, 3}, Case{5399, 100, 5400},
                   // The last step may pass the capacity by less than one income.
                   Case{5399, 300, 5402}, Case{5400, 300, 5400}, Case{5402, 300, 5402},
                   // A collect the game is waiting for is not overwritten by a fill.
                   Case{-1, 300, -1}})
        EXPECT_EQ(gold_mine_step(c.held, c.population), c.after) << c.held << " " << c.population;
}
