// The pitch video offer on the village screen, watched through the desktop's own video layer: a video
// that runs out sends the missing barrels to the market and uploads, one closed early sends nothing.
#include <gtest/gtest.h>

#include "core/game_state.hpp"
#include "engine/services/desktop_platform.hpp"
#include "village/objShowRewardPitch.hpp"
#include "village/obj_refill_pitch.hpp"
#include "village_screen_world.hpp"

namespace {

using kv::gs;
using kv::objShowRewardPitch;

struct PitchReward : ::testing::Test {
    eng::DesktopPlatform video{nullptr, nullptr, nullptr};
    std::unique_ptr<vtest::VillageScreenWorld> w;
    void SetUp() override {
        w = std::make_unique<vtest::VillageScreenWorld>();
        w->game().services().platform = &video;
        w->os.set_kind(eng::OsKind::Phone);
        video.set_video_frames(30);
    }
    objShowRewardPitch* offer() { return w->game().first<objShowRewardPitch>(); }
    void enter(int villages, int pitch) {
        gs().villages = villages;
        gs().pitch = pitch;
        w->enter();
    }
    void watch() {
        w->world.tap(320, 30);
        w->run(3);
    }
    int barrels() { return w->game().count<kv::obj_refill_pitch>(); }
};

TEST_F(PitchReward, AWatchedVideoSendsTheMissingBarrelsThenUploads) {
    enter(2, 3);
    ASSERT_NE(offer(), nullptr);
    watch();
    ASSERT_TRUE(video.video_playing());
    // The video covers the screen: a tap on the market under it does nothing.
    w->world.tap(vtest::VillageScreenWorld::kDialogX, 350);
    w->run(3);
    EXPECT_EQ(gs().q, "");
    w->run(30);
    ASSERT_FALSE(video.video_playing());
    ASSERT_TRUE(w->world.run_until([&] { return barrels() > 0; }, 10));
    EXPECT_EQ(offer()->pitchNeeded(), 1);
    int uploads = w->uploads();
    ASSERT_TRUE(w->world.run_until([&] { return !offer() && barrels() == 0; }, 100));
    EXPECT_EQ(gs().pitch, 5);
    EXPECT_EQ(w->uploads(), uploads + 1);
}

TEST_F(PitchReward, AVideoClosedEarlyRewardsNothing) {
    enter(3, 1);
    watch();
    ASSERT_TRUE(video.video_playing());
    w->run(10);
    w->world.key(eng::Key::Escape);
    w->run(2);
    EXPECT_FALSE(video.video_playing());
    // Escape closed the video, not the village screen.
    EXPECT_TRUE(w->in_village());
    w->run(60);
    EXPECT_EQ(barrels(), 0);
    EXPECT_EQ(gs().pitch, 1);
    EXPECT_EQ(gs().refill_pitch, 0);
    EXPECT_FALSE(offer()->refilling());
}

TEST_F(PitchReward, LeavingMidFlightUploadsWhatLanded) {
    enter(2, 0);
    watch();
    w->run(30);
    ASSERT_TRUE(w->world.run_until([&] { return gs().pitch >= 1; }, 40));
    ASSERT_LT(gs().pitch, 5);
    int uploads = w->uploads(), landed = gs().pitch;
    w->game().room_goto(w->game().room_id("rm_0"));
    w->run(2);
    EXPECT_EQ(w->uploads(), uploads + 1);
    EXPECT_EQ(w->http.last_to("sendVillage")->field("pitch"), std::to_string(landed));
    // The rest of the flight is gone with the screen.
    w->run(30);
    EXPECT_EQ(gs().pitch, landed);
}

TEST_F(PitchReward, NoOfferWithOneVillageAFullStockOrOnWindows) {
    struct Case {
        int villages, pitch;
        eng::OsKind os;
    };
    for (Case c :
         {Case{1, 0, eng::OsKind::Phone}, Case{4, 5, eng::OsKind::Phone}, Case{3, 0, eng::OsKind::Desktop}}) {
        w->os.set_kind(c.os);
        enter(c.villages, c.pitch);
        EXPECT_FALSE(offer()) << c.villages << " " << c.pitch;
        w->game().room_goto(w->game().room_id("rm_0"));
        w->run(1);
    }
}

}  // namespace
