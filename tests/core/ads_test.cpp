// The advertising control: the service is started with the build's publisher id, and each event the
// service reports becomes game state.
#include <gtest/gtest.h>

#include "core/AdServiceControl.hpp"
#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "tests/support/game_world.hpp"

namespace {

namespace pe = eng::platform_event;
using kv::gs;

TEST(AdEvents, EachKindSetsItsFlagAndNothingElse) {
    struct Case {
        const char* kind;
        bool value;
        int refill, reward_loaded, ad_loaded, video_loaded;
    };
    const Case cases[] = {
        {pe::reward, true, 1, 0, 0, 0},        {pe::reward, false, 0, 0, 0, 0},
        {pe::reward_loaded, true, 0, 1, 0, 0}, {pe::ad_loaded, true, 0, 0, 1, 0},
        {pe::video_loaded, true, 0, 0, 0, 1},  {pe::reward_shown, true, 0, 0, 0, 0},
        {pe::banner_loaded, true, 0, 0, 0, 0}, {pe::video_clicked, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        kv::reset_game_state();
        kv::handle_ad_event(std::string(pe::ad_type_prefix) + c.kind, c.value);
        EXPECT_EQ(gs().refill_arrow, c.refill) << c.kind;
        EXPECT_EQ(gs().refill_pitch, c.refill) << c.kind;
        EXPECT_EQ(gs().reward_loaded, c.reward_loaded) << c.kind;
        EXPECT_EQ(gs().ad_loaded, c.ad_loaded) << c.kind;
        EXPECT_EQ(gs().video_loaded, c.video_loaded) << c.kind;
    }
    // Loaded flags fall back to 0 on a false report; unknown types change nothing.
    gs().reward_loaded = 1;
    kv::handle_ad_event("ads_reward_loaded", false);
    EXPECT_EQ(gs().reward_loaded, 0);
    kv::handle_ad_event("ads_somethingelse", true);
    kv::handle_ad_event("reward", true);
    EXPECT_EQ(gs().refill_arrow, 0);
}

TEST(AdServiceControl, StartsTheServiceAndReadsItsEvents) {
    kvtest::GameWorld w;
    w.add_bare_rooms({"rm_0"});
    w.start();
    gs().reward_loaded = gs().ad_loaded = gs().video_loaded = 1;
    w.game().create<kv::AdServiceControl>(0, 0);
    EXPECT_EQ(w.platform.count("ad_init " + kv::cfg().ad_publisher_id + " 0"), 1);
    EXPECT_EQ(gs().reward_loaded + gs().ad_loaded + gs().video_loaded, 0);

    w.platform.emit_ad(pe::reward, true);
    // An event without its data, and one of another service, are ignored.
    w.platform.emit({pe::reward, {}});
    w.platform.emit({pe::purchase, {{pe::type, "ads_reward"}, {pe::value, "1"}}});
    w.run(1);
    EXPECT_EQ(gs().refill_arrow, 1);
    EXPECT_EQ(gs().refill_pitch, 1);

    // Without a control nothing is handled.
    kv::reset_game_state();
    for (auto* c : w.game().all<kv::AdServiceControl>()) c->destroy();
    w.platform.emit_ad(pe::reward, true);
    w.run(1);
    EXPECT_EQ(gs().refill_arrow, 0);
}

}  // namespace
