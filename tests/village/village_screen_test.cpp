// The village screen: the background by village, the houses on their plots with the upgrade marker,
// the campfire, the way back, and the main page's village button.
#include <gtest/gtest.h>

#include <string>

#include "core/AdServiceControl.hpp"
#include "core/assets_ids.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/sounds.hpp"
#include "village/obj_back.hpp"
#include "village/obj_go_to_village.hpp"
#include "village/obj_house.hpp"
#include "village/obj_txt.hpp"
#include "village/obj_update.hpp"
#include "village_screen_world.hpp"

namespace {

using namespace kv;
using vtest::VillageScreenWorld;
using P = VillagePlaces;

// GoogleTest builds a fixture object for each test, so each one gets its own world. Cases looped
// inside one test share that world, which is why they set their state again and count calls as
// differences.
struct Screen : ::testing::Test {
    VillageScreenWorld w;
    eng::Game& g() { return w.game(); }
    // Steps of the standing houses by plot (-1 empty) and the marker's plot (0 none), as drawn.
    HouseLayout standing() {
        HouseLayout l;
        // Houses are matched to plots by exact coordinates. One standing anywhere else leaves its
        // plot at -1 and shows up as a wrong step.
        for (obj_house* h : g().all<obj_house>())
            for (int k = 0; k < 6; ++k)
                if (h->x == kPlots[k].x && h->y == kPlots[k].y) l.step[k] = int(h->image_index);
        // The marker's plot counts from 1 because 0 means none, hence k + 1.
        for (obj_update* u : g().all<obj_update>())
            for (int k = 0; k < 6; ++k)
                if (u->x == kPlots[k].x && u->y == kPlots[k].y) l.marker = k + 1;
        return l;
    }
};

// From 6 to 23 houses the marker stands on plot houses % 6 + 1: 7 gives 2, 11 gives 6, 12 gives 1.
// Each full round of six raises every plot one step, so 13 houses are two full rounds plus one,
// which is step 2 on the first plot and step 1 on the rest. At 24 nothing is left to raise, and
// counts outside the range give an empty layout.
TEST(HouseLayoutRule, StepsAndMarkerByHouseCount) {
    struct Case {
        int houses;
        std::array<int, 6> step;
        int marker;
    };
    const Case cases[] = {
        {0, {-1, -1, -1, -1, -1, -1}, 0},  {1, {0, -1, -1, -1, -1, -1}, 0},   {3, {0, 0, 0, -1, -1, -1}, 0},
        {5, {0, 0, 0, 0, 0, -1}, 0},       {6, {0, 0, 0, 0, 0, 0}, 1},        {7, {1, 0, 0, 0, 0, 0}, 2},
        {11, {1, 1, 1, 1, 1, 0}, 6},       {12, {1, 1, 1, 1, 1, 1}, 1},       {13, {2, 1, 1, 1, 1, 1}, 2},
        {18, {2, 2, 2, 2, 2, 2}, 1},       {23, {3, 3, 3, 3, 3, 2}, 6},       {24, {3, 3, 3, 3, 3, 3}, 0},
        {25, {-1, -1, -1, -1, -1, -1}, 0}, {-3, {-1, -1, -1, -1, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        HouseLayout l = house_layout(c.houses);
        EXPECT_EQ(l.step, c.step) << c.houses;
        EXPECT_EQ(l.marker, c.marker) << c.houses;
    }
}

TEST_F(Screen, EnteringSetsTheScreenUpByVillageAndLaysOutTheHouses) {
    struct Case {
        std::string village;
        int background;
        bool banner;
    };
    for (const Case& c : {Case{"", 6, false}, Case{"2", 7, true}, Case{"3", 4, true}, Case{"4", 5, true}}) {
        GameState& s = gs();
        s.village = c.village;
        // Seven houses make a layout with two different steps and a marker. The old q and the set
        // lock below are there to show that entering clears both.
        s.house = 7;
        s.q = "shop";
        s.question_exist = 1;
        // The platform's call log keeps growing over the cases, so only the difference across this
        // entry counts.
        int banners = w.platform.count("ad_show_banner 1");
        w.enter();
        ASSERT_TRUE(w.in_village());
        EXPECT_TRUE(room_background_is(c.background)) << c.village;
        EXPECT_EQ(w.platform.count("ad_show_banner 1") - banners, c.banner ? 1 : 0) << c.village;
        EXPECT_EQ(s.q, "");
        EXPECT_EQ(s.question_exist, 0);
        EXPECT_TRUE(g().exists<obj_txt>());
        EXPECT_TRUE(audio_is_playing(snd_field_music));
        HouseLayout l = standing();
        EXPECT_EQ(l.step, house_layout(7).step) << c.village;
        EXPECT_EQ(l.marker, 2) << c.village;
        // Leaving makes the next pass open the room anew, with its own background and houses.
        g().room_goto(g().room_id("rm_0"));
        w.run(1);
    }
}

TEST_F(Screen, PitchOfferAndAdControlByVillagesAndPitch) {
    struct Case {
        int villages, pitch;
        bool made;
    };
    // Only 2 villages with pitch 5 expects no AdServiceControl. The cases beside it show that
    // neither number decides alone: pitch 5 with 4 villages makes it, and so does pitch 4 with 2.
    for (Case c : {Case{1, 3, true}, Case{4, 5, true}, Case{2, 5, false}, Case{2, 4, true}}) {
        gs().villages = c.villages;
        gs().pitch = c.pitch;
        w.enter();
        EXPECT_EQ(g().exists<AdServiceControl>(), c.made) << c.villages << " " << c.pitch;
        g().room_goto(g().room_id("rm_0"));
        w.run(1);
    }
}

TEST_F(Screen, TheMarkerBlinksAndBuysTheSeventhHouse) {
    // Six houses put the marker on the first plot, and the money is exactly the price, so it must
    // end at 0.
    gs().house = 6;
    gs().money = 30000;
    w.enter();
    obj_update* marker = g().first<obj_update>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->x, kPlots[0].x);
    // It fades in over ten frames and out over the next ten, again and again.
    const double start = marker->alfa;
    // The extremes start at the opposite ends so that the first sample replaces both. Twenty
    // frames are one whole cycle, which is why alfa must also come back to its start. The
    // tolerance absorbs the rounding of repeated small steps.
    double high = 0, low = 1;
    for (int i = 0; i < 20; ++i) {
        w.run(1);
        high = std::max(high, marker->alfa);
        low = std::min(low, marker->alfa);
    }
    EXPECT_NEAR(high, 1, 1e-6);
    EXPECT_NEAR(low, 0, 1e-6);
    EXPECT_NEAR(marker->alfa, start, 1e-6);

    w.tap(kPlots[0].x, kPlots[0].y);
    EXPECT_EQ(gs().q, "shop");
    EXPECT_EQ(gs().click, "house");
    ASSERT_TRUE(g().exists<obj_q>());
    // The dialog opens at one set place, not beside the plot. yes() taps at an offset from that
    // place, so it would miss the button if this did not hold.
    EXPECT_EQ(g().first<obj_q>()->x, VillageScreenWorld::kDialogX);
    EXPECT_EQ(g().first<obj_q>()->y, VillageScreenWorld::kDialogY);
    w.yes();
    w.run(1);
    EXPECT_EQ(gs().house, 7);
    EXPECT_EQ(gs().money, 0);
    EXPECT_EQ(w.uploads(), 1);
    HouseLayout l = standing();
    EXPECT_EQ(l.step, house_layout(7).step);
    EXPECT_EQ(l.marker, 2);
    // The seventh house raises a plot's step and adds no instance. standing() can't tell two
    // houses on one plot apart, so the count is what catches old houses left under the new ones.
    EXPECT_EQ(g().count<obj_house>(), 6);
}

TEST_F(Screen, TheMarkerIgnoresPressesWhileTheLockIsSet) {
    // With 8 houses the marker is on plot 3 (8 % 6 + 1), which is index 2 in kPlots.
    gs().house = 8;
    w.enter();
    // The lock has to be set after enter(), because entering clears it.
    gs().question_exist = 1;
    w.tap(kPlots[2].x, kPlots[2].y);
    EXPECT_FALSE(g().exists<obj_q>());
    EXPECT_EQ(gs().q, "");
}

TEST_F(Screen, TheCampfireBurnsWithFourVoicesAndAsksForARating) {
    w.enter();
    // Plays add up from the start: two after the entry's frames, four after sixty more. The same
    // four after another hundred show that no further voices are started.
    EXPECT_EQ(w.plays(snd_fire), 2);
    w.run(60);
    EXPECT_EQ(w.plays(snd_fire), 4);
    w.run(100);
    EXPECT_EQ(w.plays(snd_fire), 4);
    EXPECT_GT(g().particle_count(), 0);

    // Not while a menu is open (q set, the lock clear).
    gs().q = "barrack";
    w.tap(P::kCampfireX, P::kCampfireY);
    EXPECT_FALSE(g().exists<obj_q>());
    // The same tap on the same spot now works, so the refusal before came from q alone.
    gs().q.clear();
    w.tap(P::kCampfireX, P::kCampfireY);
    EXPECT_EQ(gs().q, "rate");
    EXPECT_TRUE(g().exists<obj_q>());
}

TEST_F(Screen, BackReleaseEscapeAndBackKeyLeaveAlikeOnlyWhileTheLockIsClear) {
    enum class Way { Release, Escape, Back };
    for (Way way : {Way::Release, Way::Escape, Way::Back}) {
        gs().village = "2";
        w.enter();
        // Each pass enters the room again, so the button is looked up anew and not kept from the
        // last pass.
        obj_back* back = g().first<obj_back>();
        ASSERT_NE(back, nullptr);
        // A dialog left standing after its lock was cleared goes with the screen.
        g().create<obj_q>(320, 210);
        // With the lock set, neither the button nor Escape may leave. This is asserted, since the
        // checks below mean nothing once the room is gone.
        gs().question_exist = 1;
        w.tap(P::kBackX, P::kBackY);
        w.world.key(eng::Key::Escape);
        w.run(2);
        ASSERT_TRUE(w.in_village());
        gs().question_exist = 0;
        int hides = w.banner_hides();
        int clicks = w.plays(snd_click);
        if (way == Way::Release) {
            // Press and release are sent apart so that the pressed frame and the click can be seen
            // in between, while the button still exists.
            w.world.press(P::kBackX, P::kBackY);
            w.run(1);
            EXPECT_EQ(back->image_index, obj_back::kFramePressed);
            EXPECT_EQ(w.plays(snd_click), clicks + 1);
            w.world.release(P::kBackX, P::kBackY);
        } else {
            w.world.key(way == Way::Escape ? eng::Key::Escape : eng::Key::Backspace);
        }
        // The dialog, the banner and the fire are checked one frame before the room, so the
        // cleanup may not wait for the room change.
        w.run(1);
        EXPECT_FALSE(g().exists<obj_q>());
        EXPECT_EQ(w.banner_hides(), hides + 1);
        EXPECT_FALSE(audio_is_playing(snd_fire));
        w.run(1);
        EXPECT_EQ(g().room(), g().room_id("rm_0"));
    }
}

TEST_F(Screen, VillageButtonStandsByArrowsAndVillagesAndLeadsToTheScreen) {
    struct Case {
        std::string village;
        int villages, arrows;
        bool stands;
        double speed;
    };
    // In the main village with one village owned, the button stands from 50 arrows down and blinks
    // faster as they run out: still at 50, 0.1 at 39, 0.5 at 9. With two or more villages it
    // stands at 200 arrows too. In village 2 even 5 arrows do not make it blink.
    const Case cases[] = {{"", 1, 51, false, 0}, {"", 1, 50, true, 0},  {"", 1, 39, true, 0.1},
                          {"", 1, 9, true, 0.5}, {"", 2, 200, true, 0}, {"3", 3, 200, true, 0},
                          {"2", 2, 5, true, 0}};
    for (const Case& c : cases) {
        gs().village = c.village;
        gs().villages = c.villages;
        gs().arrow_left = c.arrows;
        obj_go_to_village* b = g().create<obj_go_to_village>(55, 430);
        // A button that may not stand is gone as soon as create returns. Its pointer can still be
        // asked because no frame has run since.
        EXPECT_EQ(b->alive(), c.stands) << c.arrows << " arrows, " << c.villages << " villages";
        if (b->alive()) {
            EXPECT_EQ(b->image_speed, c.speed) << c.arrows;
            b->destroy();
        }
    }
    // villages is still 2 from the last case, so this button stands whatever the arrows are.
    gs().village = "";
    gs().arrow_left = 45;
    obj_go_to_village* b = g().create<obj_go_to_village>(55, 430);
    gs().question_exist = 1;
    w.tap(55, 430);
    EXPECT_EQ(w.http.count_to("pBlackbox.php"), 0);
    gs().question_exist = 0;
    // The ping goes out on the press and the room changes after the release, so each is checked
    // after its own half of the tap.
    w.world.press(55, 430);
    w.run(1);
    EXPECT_EQ(b->image_index, 1);
    const eng::FakeRequest* ping = w.http.last_to("pBlackbox.php");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->field("gotov"), "1");
    EXPECT_EQ(ping->field("map"), "0");
    w.world.release(55, 430);
    w.run(2);
    EXPECT_TRUE(w.in_village());
}

}  // namespace
