// The gold mine on the village screen: the fill steps by population, the cut at 5400, the figure and
// the gauge, and the collect by download with the notifications planned again.
#include <gtest/gtest.h>

#include "core/notifications.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/sounds.hpp"
#include "village/obj_goldmine.hpp"
#include "village_screen_world.hpp"

namespace {

using namespace kv;
using vtest::VillageScreenWorld;
using P = VillagePlaces;

struct Mine : ::testing::Test {
    VillageScreenWorld w;
    eng::Game& g() { return w.game(); }
    obj_goldmine* mine() { return g().first<obj_goldmine>(); }
    void step() { w.run(obj_goldmine::kStepFrames); }
};

TEST_F(Mine, EachStepAddsTheIncomeOfThePopulation) {
    struct Case {
        int population, income;
    };
    for (Case c : {Case{0, 1}, Case{149, 1}, Case{150, 2}, Case{300, 3}, Case{1500, 11}}) {
        gs().population = c.population;
        gs().goldtime = 100;
        w.enter();
        // The first step comes 300 frames after the screen opened, not before.
        w.run(obj_goldmine::kStepFrames - 2);
        EXPECT_EQ(gs().goldtime, 100) << c.population;
        w.run(1);
        EXPECT_EQ(gs().goldtime, 100 + c.income) << c.population;
        EXPECT_EQ(mine()->income, c.income);
        step();
        EXPECT_EQ(gs().goldtime, 100 + 2 * c.income) << c.population;
        g().room_goto(g().room_id("rm_0"));
        w.run(1);
    }
}

TEST_F(Mine, OpeningCutsTheMineAndTheDebt) {
    gs().goldtime = 6000;
    gs().money = -1500;
    w.enter();
    EXPECT_EQ(gs().goldtime, 5400);
    EXPECT_EQ(gs().money, -1000);
}

TEST_F(Mine, TheLastStepMayPassFullWhichShowsAndStaysFull) {
    gs().goldtime = 5399;
    gs().population = 300;
    w.enter();
    EXPECT_TRUE(w.world.shows_text("5399"));
    step();
    EXPECT_EQ(gs().goldtime, 5402);
    w.run(obj_one_gold::kCheckFrames);
    EXPECT_TRUE(w.world.shows_text(obj_one_gold::kFullText));
    EXPECT_EQ(mine()->image_index, obj_goldmine::kFullFrame);
    EXPECT_EQ(mine()->image_speed, 0);
    EXPECT_EQ(g().first<obj_filling_gold>()->image_index, 10);
    // A full mine stops filling but still shows its coin rising from the barrack every step.
    w.run(obj_goldmine::kStepFrames - obj_one_gold::kCheckFrames);
    EXPECT_EQ(gs().goldtime, 5402);
    EXPECT_NEAR(mine()->opacity, 1, 1e-9);
    w.run(1);
    auto coins = w.world.sprites("spr_one_gold");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->x, P::kBarrackX - 20);
    w.run(100);
    EXPECT_TRUE(w.world.sprites("spr_one_gold").empty());
}

TEST(MineGauge, FramesByGold) {
    struct Case {
        int gold, frame;
    };
    for (Case c :
         {Case{-1, 0}, Case{0, 0}, Case{539, 0}, Case{540, 1}, Case{2700, 5}, Case{5399, 9}, Case{5400, 10}})
        EXPECT_EQ(gauge_frame(c.gold), c.frame) << c.gold;
}

TEST_F(Mine, ACollectAsksTheServerAndPlansTheNotificationsAgain) {
    gs().goldtime = 2500;
    gs().money = 100;
    w.enter();
    w.run(100);
    int downloads = w.downloads();
    w.tap(P::kMineX, P::kMineY);
    EXPECT_EQ(w.plays(snd_coins), 1);
    EXPECT_EQ(gs().goldtime, -1);
    ASSERT_EQ(w.downloads(), downloads + 1);
    EXPECT_EQ(w.http.last_to("getPlayerVillage.php")->field("collect"), "-1");
    EXPECT_EQ(w.notes.list(kGoldMineTag).size(), kGoldMineFactors.size());
    EXPECT_EQ(gs().question_exist, 1);
    // The figure shows 0 and the gauge is empty while the collect is pending.
    EXPECT_TRUE(w.world.shows_text("0"));
    EXPECT_EQ(g().first<obj_filling_gold>()->image_index, 0);

    // Unanswered, the fill steps leave the collect alone, and the repeat still asks for it.
    step();
    EXPECT_EQ(gs().goldtime, -1);
    w.run(obj_get_village_info::kRepeatFrames);
    EXPECT_EQ(w.http.last_to("getPlayerVillage.php")->field("collect"), "-1");

    ASSERT_TRUE(w.answer_download(R"({"resp":"OK","gold":"2600","goldmine":"0","level":"4"})"));
    w.run(2);
    EXPECT_EQ(gs().money, 2600);
    EXPECT_EQ(gs().goldtime, 0);
    EXPECT_EQ(gs().question_exist, 0);
    // Planned again, not added to.
    w.tap(P::kMineX, P::kMineY);
    EXPECT_EQ(w.notes.list(kGoldMineTag).size(), kGoldMineFactors.size());
}

TEST_F(Mine, CollectingAColonysMineLeavesTheNotificationsAlone) {
    gs().village = "3";
    w.enter();
    w.tap(P::kMineX, P::kMineY);
    EXPECT_EQ(gs().goldtime, -1);
    EXPECT_EQ(w.http.last_to("getPlayerVillage.php")->field("pvn"), "3");
    EXPECT_TRUE(w.notes.list(kGoldMineTag).empty());
}

TEST_F(Mine, APressUnderTheLockDoesNothing) {
    gs().goldtime = 700;
    w.enter();
    gs().question_exist = 1;
    int downloads = w.downloads();
    w.tap(P::kMineX, P::kMineY);
    EXPECT_EQ(gs().goldtime, 700);
    EXPECT_EQ(w.downloads(), downloads);
    EXPECT_EQ(w.plays(snd_coins), 0);
}

}  // namespace
