// The arrow video offer under 20 arrows: one offer a battle, a reward refills to 50 one arrow every 5
// frames as each one lands, and nothing on Windows.
#include <gtest/gtest.h>

#include "battle/objShowReward.hpp"
#include "battle/obj_power.hpp"
#include "battle/obj_refilll.hpp"
#include "battle_world.hpp"
#include "core/AdServiceControl.hpp"

namespace {

namespace pe = eng::platform_event;
using kv::gs;
using kv::objShowReward;

struct ArrowReward : ::testing::Test {
    kvtest::BattleWorld w;
    void SetUp() override { w.os.set_kind(eng::OsKind::Phone); }
    objShowReward* offer() { return w.game().first<objShowReward>(); }
    // Starts a fight with that many arrows; the offer stands once the SHOOT button does.
    void fight_with(int arrows) {
        gs().arrow_left = arrows;
        w.quiet_fight();
    }
    void watch() {
        w.world.tap(objShowReward::kX, 30);
        w.run(3);
        w.platform.emit_ad(pe::reward, true);
    }
    int pings(const char* flag) {
        int n = 0;
        for (const auto& r : w.http.requests())
            if (r.url.find("pBlackbox.php") != std::string::npos && r.field(flag) == "1") ++n;
        return n;
    }
};

TEST_F(ArrowReward, TwelveArrowsLeftGetThirtyEightOneEveryFiveFrames) {
    fight_with(12);
    ASSERT_NE(offer(), nullptr);
    watch();
    EXPECT_EQ(w.platform.count("ad_load_rewarded"), 2);  // the Fight button's and the press's
    EXPECT_EQ(w.platform.count("ad_show_rewarded"), 1);
    EXPECT_EQ(pings("befvid"), 1);
    w.run(objShowReward::kWatchTimer + 6);
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->arrowNeeded(), 38 - w.game().count<kv::obj_refilll>());
    EXPECT_EQ(pings("aftervid"), 1);
    EXPECT_EQ(gs().refill_arrow, 0);

    // Arrows count as they land, not as they leave.
    EXPECT_EQ(gs().arrow_left, 12);
    ASSERT_TRUE(w.world.run_until([&] { return !offer(); }, 38 * 5 + 10));
    EXPECT_TRUE(w.world.run_until([&] { return !w.game().exists<kv::obj_refilll>(); }, 100));
    EXPECT_EQ(gs().arrow_left, 50);
    // One offer a battle, even below 20 again.
    gs().arrow_left = 3;
    w.world.tap(kv::obj_power::kX, kv::obj_power::kY);
    w.run(3);
    EXPECT_FALSE(offer());
}

TEST_F(ArrowReward, AFullStockSendsNothingAndTheOfferGoesAtOnce) {
    fight_with(19);
    ASSERT_NE(offer(), nullptr);
    gs().arrow_left = 60;
    watch();
    w.run(objShowReward::kWatchTimer + 7);
    EXPECT_FALSE(offer());
    EXPECT_FALSE(w.game().exists<kv::obj_refilll>());
    EXPECT_EQ(gs().arrow_left, 60);
}

TEST_F(ArrowReward, OnlyARewardWhileTheOfferStandsRefills) {
    // A reward left over from before the offer is forgotten at its creation; a false one changes nothing.
    gs().refill_arrow = 1;
    fight_with(10);
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(gs().refill_arrow, 0);
    w.platform.emit_ad(pe::reward, false);
    w.run(20);
    EXPECT_EQ(offer()->arrowNeeded(), 0);
    EXPECT_FALSE(offer()->refilling());

    // A second video during the refill refills nothing more.
    watch();
    w.run(8);
    ASSERT_TRUE(offer()->refilling());
    watch();
    ASSERT_TRUE(w.world.run_until([&] { return !offer() && !w.game().exists<kv::obj_refilll>(); }, 400));
    EXPECT_EQ(gs().arrow_left, 50);
}

TEST_F(ArrowReward, NoOfferOnWindowsOrWithTwentyArrows) {
    fight_with(20);
    EXPECT_FALSE(offer());
    w.os.set_kind(eng::OsKind::Desktop);
    fight_with(5);
    EXPECT_FALSE(offer());
}

}  // namespace
