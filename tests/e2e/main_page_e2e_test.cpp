// End to end: a returning player's main page against a real server on loopback: the village comes from
// the server, the level's story is typed out above the status panel and the buttons of that level stand.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/objTopWarriors.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_learning.hpp"
#include "village/obj_txt.hpp"
#include "village/story_texts.hpp"

namespace {

using namespace kv;

struct MainPage : kve2e::ServerTest {};

TEST_F(MainPage, ReturningPlayerSeesTheServersVillageAndTheTypedStory) {
    kve2e::TempDir home;
    kve2e::Client client(home.path());
    eng::TestWorld& world = client.world;
    eng::Game& g = world.game();
    ASSERT_TRUE(kve2e::start_to_main_page(client, server.base()));

    // The village moves on (as a won battle would leave it) and is stored on the server.
    gs().lvl = 4;
    gs().money = 3456;
    g.create<obj_send_and_save>(0, 0);
    ASSERT_TRUE(kve2e::run_until(world, [&] { return !g.exists<obj_send_and_save>(); }));

    // Back on the first room the page is built anew and downloads the village again.
    gs().money = 1;
    int old_page = g.first<obj_GoToBattle>()->id();
    g.room_goto(g.room_id("rm_0"));
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        obj_GoToBattle* page = g.first<obj_GoToBattle>();
        return page && page->id() != old_page && g.exists<obj_txt>();
    }));
    ASSERT_TRUE(
        kve2e::run_until(world, [&] { return !g.exists<obj_waiting>() && g.exists<obj_go_to_map>(); }))
        << "level " << gs().lvl << "\n"
        << client.http.log();
    EXPECT_EQ(gs().lvl, 4);
    EXPECT_EQ(gs().money, 3456);
    EXPECT_TRUE(g.exists<obj_learning>());
    EXPECT_TRUE(g.exists<objTopWarriors>());

    const std::string story = story_texts().for_level(4, "");
    ASSERT_FALSE(story.empty());
    world.run_frames(int(story.size() / obj_txt::kTypeSpeed) + 2);
    const eng::DrawCmd* typed = world.text_at(100, 50);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text, story);
    EXPECT_TRUE(world.shows_text("Gold :3456"));
    EXPECT_TRUE(world.shows_text("Level: 4"));
    EXPECT_TRUE(world.shows_text("EXP:"));
    EXPECT_TRUE(world.shows_text_containing("Population:"));
    EXPECT_EQ(gs().question_exist, 0);
}

}  // namespace
