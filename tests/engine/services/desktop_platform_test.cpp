#include "engine/services/desktop_platform.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/backend.hpp"
#include "engine/core/game.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/files.hpp"
#include "engine/services/notifications.hpp"

namespace {

namespace pe = eng::platform_event;
using eng::DesktopPlatform;
using eng::PlatformEvent;

// Reduces events to their kinds, so that one comparison checks number and order together.
std::vector<std::string> kinds(const std::vector<PlatformEvent>& v) {
    std::vector<std::string> out;
    for (auto& e : v) out.push_back(e.kind);
    return out;
}

// Declaration order matters: notes works on clock, and p is given the addresses of dialogs, files
// and notes. Members are destroyed in reverse, so p goes before the objects it points to.
class DesktopPlatformTest : public ::testing::Test {
  protected:
    eng::FakeDialogs dialogs;
    eng::MemoryFiles files;
    eng::FakeClock clock;
    eng::FakeNotifications notes{clock};
    DesktopPlatform p{&dialogs, &files, &notes};
};

TEST_F(DesktopPlatformTest, RewardedVideoCountsDownThenRewards) {
    p.ad_show_rewarded();  // nothing loaded: nothing shown
    p.step();
    EXPECT_TRUE(p.poll().empty());
    EXPECT_FALSE(p.ad_rewarded_ready());

    p.ad_load_rewarded();
    EXPECT_TRUE(p.ad_rewarded_ready());
    auto e = p.poll();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, pe::reward_loaded);
    EXPECT_EQ(e[0].data.at(pe::type), "ads_reward_loaded");
    EXPECT_EQ(e[0].data.at(pe::value), "1");

    p.ad_show_rewarded();
    EXPECT_TRUE(p.video_playing());
    // Showing uses up the loaded video, so another one needs a new load.
    EXPECT_FALSE(p.ad_rewarded_ready());
    EXPECT_EQ(kinds(p.poll()), std::vector<std::string>{pe::reward_shown});
    p.ad_show_rewarded();  // one at a time
    // Loading during playback may queue an event of its own; the poll after it drops that, because
    // the loop below expects an empty queue on every frame.
    p.ad_load_rewarded();
    p.poll();
    // Starting at 1 makes this kVideoFrames - 1 steps, which leaves exactly one frame. The step
    // after the loop ends the video and must queue the reward before the hidden event.
    for (int i = 1; i < DesktopPlatform::kVideoFrames; ++i) {
        p.step();
        ASSERT_TRUE(p.poll().empty()) << "frame " << i;
    }
    EXPECT_EQ(p.video_frames_left(), 1);
    p.step();
    e = p.poll();
    EXPECT_EQ(kinds(e), (std::vector<std::string>{pe::reward, pe::reward_hidden}));
    EXPECT_EQ(e[0].data.at(pe::value), "1");
    EXPECT_FALSE(p.video_playing());
    for (int i = 0; i < 300; ++i) p.step();
    EXPECT_TRUE(p.poll().empty());  // exactly one reward per video
}

// Each way of closing is tried on a freshly loaded video. The world is there to draw the layer,
// while input goes straight to take_input, whose result tells whether the game is denied it.
TEST_F(DesktopPlatformTest, AVideoClosedBeforeItsEndGivesNoReward) {
    eng::Services s;
    s.platform = &p;
    eng::TestWorld world(s, eng::Assets{});
    eng::RoomDef room;
    room.name = "rm_test";
    world.game().add_room(room);
    world.start();
    struct Case {
        const char* how;
        std::function<void(eng::RawInput&)> input;
    };
    // Centre of the close box, which sits in the top right corner of the 640 pixel wide screen,
    // one margin in from both edges.
    double close_x = 640 - DesktopPlatform::kCloseMargin - DesktopPlatform::kCloseSize / 2;
    double close_y = DesktopPlatform::kCloseMargin + DesktopPlatform::kCloseSize / 2;
    const Case cases[] = {
        {"escape", [](eng::RawInput& r) { r.keys_pressed = {eng::Key::Escape}; }},
        {"back", [](eng::RawInput& r) { r.keys_pressed = {eng::Key::Backspace}; }},
        {"close box",
         [&](eng::RawInput& r) {
             r.mouse_x = close_x;
             r.mouse_y = close_y;
             r.left_pressed = r.left_down = true;
         }},
    };
    for (const Case& c : cases) {
        p.ad_load_rewarded();
        p.ad_show_rewarded();
        p.poll();
        world.run_frames(1);
        EXPECT_TRUE(world.shows_text("X")) << c.how;
        p.step();
        // A press elsewhere is kept from the game but does not close the video.
        eng::RawInput elsewhere;
        elsewhere.mouse_x = 320;
        elsewhere.mouse_y = 240;
        elsewhere.left_pressed = true;
        EXPECT_TRUE(p.take_input(elsewhere)) << c.how;
        EXPECT_TRUE(p.video_playing()) << c.how;
        eng::RawInput r;
        c.input(r);
        EXPECT_TRUE(p.take_input(r)) << c.how;
        EXPECT_FALSE(p.video_playing()) << c.how;
        // Enough steps to pass the moment at which the video would have ended. A countdown still
        // running after the close would add a reward to the queue here.
        for (int i = 0; i < DesktopPlatform::kVideoFrames; ++i) p.step();
        EXPECT_EQ(kinds(p.poll()), std::vector<std::string>{pe::reward_hidden}) << c.how;
    }
    // With no video the game has its input.
    EXPECT_FALSE(p.take_input(eng::RawInput{}));
}

// Every attempt queues a purchase event, whatever its outcome: the refused one is cancelled, the
// accepted one completed, and the one for a product still owned fails without a question.
// Consuming ends the ownership.
TEST_F(DesktopPlatformTest, PurchaseAsksFirstAndConsumes) {
    p.set_product_title("korvandel_gold", "1000 gold");
    dialogs.answer_no();
    p.store_purchase("korvandel_gold");
    dialogs.answer_yes();
    p.store_purchase("korvandel_gold");
    p.store_purchase("korvandel_gold");  // still owned: not sold twice, not even asked
    EXPECT_EQ(dialogs.texts(eng::DialogKind::Question),
              (std::vector<std::string>{"Buy 1000 gold?", "Buy 1000 gold?"}));
    auto e = p.poll();
    ASSERT_EQ(kinds(e), (std::vector<std::string>{pe::purchase, pe::purchase, pe::purchase}));
    std::vector<std::string> statuses;
    for (auto& x : e) {
        // The event carries an index as text, and the details are looked up by it. They stay
        // available after poll has emptied the queue.
        auto d = p.store_purchase_details(std::stoi(x.data.at(pe::index)));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->product, "korvandel_gold");
        EXPECT_EQ(d->status, x.data.at(pe::status));
        statuses.push_back(d->status);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{pe::purchase_cancelled, pe::purchase_completed,
                                                  pe::purchase_failed}));
    // Three attempts have been made, the cancelled and failed ones included, so the valid indices
    // are 0 to 2 and 3 is the first one past the end.
    EXPECT_FALSE(p.store_purchase_details(3).has_value());
    EXPECT_FALSE(p.store_purchase_details(-1).has_value());

    p.store_consume("korvandel_gold");
    // A consume that finds nothing still reports back, with "0" as its result, so a game waiting
    // for the event is not left hanging.
    p.store_consume("korvandel_gold");  // nothing left to consume
    e = p.poll();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, pe::consumption);
    EXPECT_EQ(e[0].data.at(pe::consumed), "1");
    EXPECT_EQ(e[1].data.at(pe::consumed), "0");
    EXPECT_EQ(e[1].data.at(pe::product), "korvandel_gold");

    dialogs.answer_yes();
    p.store_purchase("korvandel_gold");  // consumed, so it can be bought again
    EXPECT_EQ(p.poll().at(0).data.at(pe::status), pe::purchase_completed);

    // Without dialogs there is nobody to agree, so the purchase counts as cancelled and its event
    // still arrives.
    DesktopPlatform nobody_to_ask(nullptr, nullptr, nullptr);
    nobody_to_ask.store_purchase("korvandel_gold");
    EXPECT_EQ(nobody_to_ask.poll().at(0).data.at(pe::status), pe::purchase_cancelled);
}

// The id is kept in the files, not in the platform object: a second platform on the same files
// reports the same id, and one on other files makes its own.
TEST_F(DesktopPlatformTest, PushIdIsStablePerHome) {
    p.push_register();
    auto e = p.poll();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, pe::push_register);
    EXPECT_EQ(e[0].data.at(pe::status), pe::status_success);
    std::string id = e[0].data.at(pe::id);
    EXPECT_EQ(id.size(), 32u);

    DesktopPlatform later(&dialogs, &files, nullptr);  // the next start, same home
    later.push_register();
    EXPECT_EQ(later.poll().at(0).data.at(pe::id), id);

    eng::MemoryFiles other_home;
    DesktopPlatform elsewhere(nullptr, &other_home, nullptr);
    elsewhere.push_register();
    EXPECT_NE(elsewhere.poll().at(0).data.at(pe::id), id);
}

TEST_F(DesktopPlatformTest, DueNotificationsAreReportedAndShown) {
    notes.schedule({0, "gold_mine", "Korvandel", "Gold Mine is full", clock.now() + 60});
    p.step();
    EXPECT_TRUE(p.poll().empty());
    clock.advance(60);
    // Due times are not looked at on every step. This many steps are sure to include one check,
    // wherever the counter stood after the first step.
    for (int i = 0; i < DesktopPlatform::kNotificationCheckFrames; ++i) p.step();
    auto e = p.poll();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, pe::notification);
    EXPECT_EQ(e[0].data.at(pe::tag), "gold_mine");
    ASSERT_NE(p.toast(), nullptr);
    // Title and text are joined with '#' into one toast string.
    EXPECT_EQ(*p.toast(), "Korvandel#Gold Mine is full");
    // A notification that has fired leaves the schedule, so it cannot be reported a second time.
    EXPECT_TRUE(notes.list("").empty());
    for (int i = 0; i < DesktopPlatform::kToastFrames; ++i) p.step();
    EXPECT_EQ(p.toast(), nullptr);
}

// The layers as the player sees them, drawn on the screen layer of a running game.
TEST_F(DesktopPlatformTest, LayersAreDrawnOnTheScreenLayer) {
    eng::Services s;
    s.platform = &p;
    eng::TestWorld world(s, eng::Assets{});
    eng::RoomDef room;
    room.name = "rm_test";
    world.game().add_room(room);
    world.start();

    world.run_frames(2);
    EXPECT_FALSE(world.shows_text("Advertisement"));
    p.ad_show_banner(1);
    world.run_frames(1);
    ASSERT_TRUE(world.shows_text("Advertisement"));
    // The room is empty, so every text drawn belongs to the banner. With argument 1 it lies in the
    // bottom kBannerHeight pixels of the 480 high screen, with 0 at the top.
    for (auto* t : world.texts()) {
        EXPECT_TRUE(t->gui);
        EXPECT_GT(t->y, 480 - DesktopPlatform::kBannerHeight);
    }
    p.ad_show_banner(0);
    world.run_frames(1);
    for (auto* t : world.texts()) EXPECT_LT(t->y, DesktopPlatform::kBannerHeight);
    p.ad_hide_banner();
    world.run_frames(1);
    EXPECT_FALSE(world.shows_text("Advertisement"));

    p.ad_load_rewarded();
    p.ad_show_rewarded();
    world.run_frames(1);
    EXPECT_TRUE(world.shows_text("Rewarded video"));
    EXPECT_TRUE(world.shows_text("Your reward in 5"));
    // The frames add up to 1 + (kVideoFrames - 31) + 30 = kVideoFrames. The countdown must still
    // say 1 with 30 frames to go, and the layer must be gone after the last of them.
    world.run_frames(DesktopPlatform::kVideoFrames - 31);
    EXPECT_TRUE(world.shows_text("Your reward in 1"));
    world.run_frames(30);
    EXPECT_FALSE(world.shows_text("Rewarded video"));
}

// The platform is not handed to the world here; draw is called directly, so the settings can be
// compared right before and after it. Banner and video are both switched on to give it something
// to draw.
TEST(DesktopPlatformDraw, LeavesTheGamesDrawSettingsAlone) {
    DesktopPlatform p(nullptr, nullptr, nullptr);
    eng::Services s;
    eng::TestWorld world(s, eng::Assets{});
    eng::RoomDef room;
    room.name = "rm_test";
    world.game().add_room(room);
    world.start();
    p.ad_show_banner();
    p.ad_load_rewarded();
    p.ad_show_rewarded();
    eng::draw_set_colour(eng::c_red);
    eng::draw_set_alpha(0.5);
    eng::draw_set_halign(eng::HAlign::Right);
    eng::draw_set_valign(eng::VAlign::Bottom);
    p.draw();
    EXPECT_EQ(eng::draw_get_colour(), eng::c_red);
    EXPECT_EQ(eng::draw_get_alpha(), 0.5);
    EXPECT_EQ(eng::draw_get_halign(), eng::HAlign::Right);
    EXPECT_EQ(eng::draw_get_valign(), eng::VAlign::Bottom);
}

TEST(FakePlatform, RecordsCallsAndEmits) {
    eng::FakePlatform f;
    f.ad_init("0123456789abcdef0123456789abcdef", 0);
    f.ad_show_banner();
    f.ad_show_banner(0);
    f.ad_hide_banner();
    f.store_purchase("korvandel_gold");
    // Each call is recorded as its name and arguments with blanks between them; a banner shown
    // without an argument is recorded with the default 1.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"ad_init 0123456789abcdef0123456789abcdef 0",
                                                 "ad_show_banner 1", "ad_show_banner 0", "ad_hide_banner",
                                                 "store_purchase korvandel_gold"}));
    EXPECT_FALSE(f.ad_banner_visible());
    EXPECT_EQ(f.count("ad_hide_banner"), 1);

    f.emit_ad(pe::reward, false);
    f.emit_register("", false, "no network");
    int idx = f.emit_purchase("korvandel_gold", pe::purchase_completed);
    f.emit_consumption("korvandel_gold", true);
    auto e = f.poll();
    // The store_purchase call above was only recorded. The single purchase event in this list
    // comes from emit_purchase, so a test decides alone what the store answers.
    EXPECT_EQ(kinds(e),
              (std::vector<std::string>{pe::reward, pe::push_register, pe::purchase, pe::consumption}));
    EXPECT_EQ(e[0].data.at(pe::value), "0");
    EXPECT_EQ(e[1].data.at(pe::status), pe::status_failure);
    EXPECT_EQ(e[1].data.at(pe::error), "no network");
    // As with the desktop platform, the details outlive the poll that delivered the event.
    EXPECT_EQ(f.store_purchase_details(idx)->status, pe::purchase_completed);
    EXPECT_TRUE(f.poll().empty());
}

}  // namespace
