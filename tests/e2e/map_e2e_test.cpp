// End to end: a level-9 player on a real server gets the first village automatically, opens the world
// map, sees it load to "Ready" with the 800 slots and the own village where the server put it, and goes
// back to the main page.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_go_to_map.hpp"
#include "map/obj_house_of_skeleton.hpp"
#include "map/obj_plr.hpp"
#include "map/obj_village.hpp"
#include "map/rmtest.hpp"
#include "village/obj_GoToBattle.hpp"

namespace {

using namespace kv;

struct WorldMap : kve2e::ServerTest {};

TEST_F(WorldMap, ALevelNinePlayerGetsAVillageAndSeesTheLoadedMap) {
    kve2e::TempDir home;
    kve2e::Client client(home.path());
    eng::TestWorld& world = client.world;
    eng::Game& g = world.game();
    ASSERT_TRUE(kve2e::start_to_main_page(client, server.base()));

    // The campaign has reached level 9 (as won battles would leave it) on the server.
    gs().lvl = 9;
    g.create<obj_send_and_save>(0, 0);
    ASSERT_TRUE(kve2e::run_until(world, [&] { return !g.exists<obj_send_and_save>(); }));
    ASSERT_EQ(gs().villages, 0);

    // The next build of the main page asks for the first village; the grant builds the page anew.
    g.room_goto(g.room_id("rm_0"));
    ASSERT_TRUE(
        kve2e::run_until(world, [&] { return client.http.reply_from("getNewVillage.php") != nullptr; }));
    // A server without the world's endpoints answers every one of them with its refusal.
    if (client.http.reply_from("getNewVillage.php")->reply.text == "NOK" &&
        client.http.replies_from("getAllVillages.php") == 0)
        GTEST_SKIP() << "the server has no world map";
    ASSERT_TRUE(kve2e::run_until(world, [&] { return gs().villages == 1 && g.exists<obj_go_to_map>(); }));
    ASSERT_TRUE(kve2e::run_until(world, [&] { return !g.exists<obj_waiting>(); }));
    const int vx = gs().X, vy = gs().Y;
    EXPECT_TRUE(vx != 0 || vy != 0) << "the village stands on the map";
    EXPECT_FALSE(g.exists<obj_get_new_village>());

    // Into the map by its button.
    obj_go_to_map* button = g.first<obj_go_to_map>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(int(button->image_index), 0);
    world.tap(button->x, button->y);
    ASSERT_TRUE(kve2e::run_until(world, [&] { return g.room() == g.room_id(kMapRoom); }));
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        obj_plr* p = g.first<obj_plr>();
        return p && p->ready();
    }));
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_FALSE(g.exists<obj_waiting>());
    ASSERT_EQ(g.count<obj_village>(), kVillageSlots);
    int placed = 0, mine = 0;
    for (obj_village* v : g.all<obj_village>()) {
        placed += v->x != obj_village::kOffWorld;
        mine += v->x == vx && v->y == vy && v->pname == gs().name;
    }
    EXPECT_EQ(placed, kVillageSlots) << "every region's slots reached the map";
    EXPECT_EQ(mine, 1);
    for (obj_house_of_skeleton* h : g.all<obj_house_of_skeleton>()) EXPECT_FALSE(h->pid.empty()) << h->vid;
    // The close-up on the own village.
    EXPECT_NEAR(g.view(0).view.w, 705.6, 1e-9);

    // Back to the main page, the village still there.
    world.key(eng::Key::Escape);
    ASSERT_TRUE(
        kve2e::run_until(world, [&] { return g.room() == g.room_id("rm_0") && g.exists<obj_go_to_map>(); }));
    ASSERT_TRUE(kve2e::run_until(world, [&] { return !g.exists<obj_waiting>(); }));
    EXPECT_EQ(gs().villages, 1);
    EXPECT_EQ(gs().village, "");
}

}  // namespace
