// The daily reward chest: its rocking, the opening, the reward by chest level and villages owned, the
// two posts and the one upload, and never more than one chest.
#include <gtest/gtest.h>

#include <string>

#include "core/assets_ids.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/sounds.hpp"
#include "village/obj_chest.hpp"
#include "village_world.hpp"

namespace {

using namespace kv;
using vtest::VillageWorld;

// Each test gets a started world of its own with a player id, which the posts carry, and level 8.
// The rest of the state is set through gs() by the tests themselves.
struct Chest : ::testing::Test {
    VillageWorld w;
    void SetUp() override {
        w.start();
        gs().PlayerId = "5KV20240101000000";
        gs().lvl = 8;
    }
    obj_chest* make() { return w.game().create<obj_chest>(320, 240); }
    // Taps the chest where it stands and runs two frames, so that the press and the release have
    // both been handled on return. The reward comes only later, after kRewardFrames.
    void open(obj_chest* c) {
        w.world.tap(c->x, c->y);
        w.run(2);
    }
};

TEST(ChestFactor, FiveLessTheVillagesNeverBelowOne) {
    struct Case {
        int villages;
        long long factor;
    };
    // The factor is 5 less the villages until it reaches 1 at four villages; 5 and 9 show that it
    // stays there and never makes a reward zero or negative.
    for (Case c : {Case{0, 5}, Case{1, 4}, Case{2, 3}, Case{3, 2}, Case{4, 1}, Case{5, 1}, Case{9, 1}})
        EXPECT_EQ(chest_village_factor(c.villages), c.factor) << c.villages;
}

TEST_F(Chest, RewardByLevelVillagesAndTheRandomDraw) {
    struct Case {
        int dr, villages;
        int kind, base;  // the two draws: 1 gold or 2 spearmen, then the base amount
        long long gold, spearmen;
        std::string shown;
    };
    // The reward is base times chest level times village factor. Level 3 with one village gives
    // 1000 * 3 * 4 = 12000 gold, and level 5 with no village gives 4 * 5 * 5 = 100 spearmen.
    const Case cases[] = {
        {3, 1, 1, 1000, 12000, 0, "+12000 Gold"}, {3, 1, 1, 3000, 36000, 0, "+36000 Gold"},
        {3, 1, 2, 2, 0, 24, "+24 Spearman"},      {3, 1, 2, 8, 0, 96, "+96 Spearman"},
        {1, 4, 1, 1500, 1500, 0, "+1500 Gold"},   {5, 0, 2, 4, 0, 100, "+100 Spearman"},
        {2, 5, 1, 2000, 4000, 0, "+4000 Gold"},
    };
    for (const Case& c : cases) {
        GameState& s = gs();
        s.DR = c.dr;
        s.villages = c.villages;
        s.money = 500;
        s.recruit_spearman = 10;
        // The draws are used up in this order, first the kind and then the base amount, so both
        // must be queued before the chest is made and opened.
        w.random.wholes = {c.kind, c.base};
        obj_chest* chest = make();
        EXPECT_EQ(chest->sprite_index, spr("spr_chest" + std::to_string(c.dr)));
        open(chest);
        w.run(obj_chest::kRewardFrames);
        EXPECT_EQ(s.money, 500 + c.gold) << c.shown;
        EXPECT_EQ(s.recruit_spearman, 10 + c.spearmen) << c.shown;
        EXPECT_EQ(chest->rewards, c.kind);
        EXPECT_TRUE(w.world.shows_text(c.shown)) << c.shown;
        EXPECT_FALSE(w.world.sprites(c.kind == 1 ? "spr_tax_low" : "spr__apearman_walking").empty());
        // The old chest and its shown reward have to be gone before the next case makes its own.
        chest->destroy();
        w.run(1);
    }
}

TEST_F(Chest, OpeningTellsTheServerTwiceAndUploadsOnce) {
    gs().DR = 2;
    gs().villages = 1;
    w.random.wholes = {1, 1000};
    obj_chest* chest = make();
    // The chest opens whatever holds the lock.
    gs().question_exist = 1;
    int victories = w.plays(snd_victory);
    open(chest);
    EXPECT_EQ(chest->clicked, 1);
    EXPECT_EQ(w.setting("DailyReward"), "20240307");
    EXPECT_EQ(w.plays(snd_victory), victories + 1);
    w.run(obj_chest::kFanfareFrames);
    // The fanfare sounds a second time at kFanfareFrames, while nothing has been posted yet; the
    // posts wait for the reward.
    EXPECT_EQ(w.plays(snd_victory), victories + 2);
    EXPECT_EQ(w.http.count_to("updateDailyReward.php"), 0);
    w.run(obj_chest::kRewardFrames - obj_chest::kFanfareFrames);
    ASSERT_EQ(w.http.count_to("updateDailyReward.php"), 2);
    EXPECT_EQ(w.http.last_to("updateDailyReward.php")->field("pid"), "5KV20240101000000");
    ASSERT_EQ(w.http.count_to("sendVillage1Info.php"), 1);
    // The upload has to carry the money after the reward: the 2000 held before plus 1000 * 2 * 4 =
    // 8000. Sent earlier, it would lack the gold.
    EXPECT_EQ(w.http.last_to("sendVillage1Info.php")->field("gold"), std::to_string(2000 + 8000));
    // The opening ends on its last frame.
    EXPECT_EQ(chest->image_index, obj_chest::kOpenFrame);
    EXPECT_EQ(chest->image_speed, 0);

    // A second release changes nothing.
    open(chest);
    w.run(obj_chest::kRewardFrames + 1);
    EXPECT_EQ(gs().money, 10000);
    EXPECT_EQ(w.http.count_to("updateDailyReward.php"), 2);
    EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), 1);
}

TEST_F(Chest, ClosedItRocksThroughItsFirstThreeFrames) {
    obj_chest* chest = make();
    // The picture is noted before each wait, so the fourth entry shows the return from frame 2 to
    // frame 0 and that the opening frames are not reached.
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(int(chest->image_index));
        w.run(obj_chest::kRockFrames);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(Chest, DownloadsOfferingTheChestPutUpOneOnly) {
    set_room_background(1);
    for (int i = 0; i < 2; ++i) {
        w.game().create<obj_get_village_info>(0, 0);
        // The same offer is answered twice while the first chest still stands unopened, so the
        // second one must not add another.
        ASSERT_TRUE(w.answer_download(R"({"resp":"OK","level":"9","dr":"2"})"));
        w.run(2);
    }
    EXPECT_EQ(w.game().count<obj_chest>(), 1);
}

}  // namespace
