// End to end: a level-9 player on a real server gets the first village automatically, opens the world
// map, sees it load to "Ready" with the 800 slots and the own village where the server put it, and goes
// back to the main page; a march the player sends shows on the map and moves on with the server's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "map/map_marches.hpp"
#include "map/map_region.hpp"
#include "map/obj_castle.hpp"
#include "map/obj_draw_attacks.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_go_to_map.hpp"
#include "map/obj_house_of_skeleton.hpp"
#include "map/obj_plr.hpp"
#include "map/obj_village.hpp"
#include "map/rmtest.hpp"
#include "protocol/march_progress.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_txt.hpp"

namespace {

using namespace kv;

// A real server whose clock stands still unless the test moves it, and one game against it.
struct WorldMap : ::testing::Test {
    kve2e::ClockFile clock;
    kve2e::TempDir data;
    kve2e::ServerProcess server{data.path(), {"--clock-file", clock.path}};
    kve2e::TempDir home;
    kve2e::Client client{home.path()};
    eng::TestWorld& world = client.world;
    eng::Game& g = world.game();
    void SetUp() override { ASSERT_TRUE(server.started()) << server.error(); }
    // The server takes a key's requests in bursts refilled by its clock; a test that runs through pages
    // within a few frames lets the seconds pass first that a player's taps would.
    void catch_breath() { clock.advance(kBreath); }
    static constexpr long long kBreath = 5;
};

// The campaign at level 9 (as won battles would leave it) on the server; the next build of the main page
// asks for the first village, and its grant builds the page anew. Skips on a server without a world.
void reach_first_village(kve2e::Client& client, const std::string& server) {
    eng::TestWorld& world = client.world;
    eng::Game& g = world.game();
    ASSERT_TRUE(kve2e::start_to_main_page(client, server));
    // The page's buttons follow its download; one made after the level below is set would ask for the
    // village before the server knows the level.
    ASSERT_TRUE(kve2e::run_until(world, [&] { return g.exists<obj_txt>() && gs().question_exist == 0; }));
    gs().lvl = 9;
    g.create<obj_send_and_save>(0, 0);
    ASSERT_TRUE(kve2e::run_until(world, [&] { return !g.exists<obj_send_and_save>(); }));
    ASSERT_EQ(gs().villages, 0);
    const int asked = client.http.replies_from("getNewVillage.php");
    g.room_goto(g.room_id("rm_0"));
    ASSERT_TRUE(
        kve2e::run_until(world, [&] { return client.http.replies_from("getNewVillage.php") > asked; }));
    // A server without the world's endpoints answers every one of them with its refusal.
    if (client.http.reply_from("getNewVillage.php")->reply.text == "NOK" &&
        client.http.replies_from("getAllVillages.php") == 0)
        GTEST_SKIP() << "the server has no world map";
    ASSERT_TRUE(kve2e::run_until(world, [&] { return gs().villages == 1 && g.exists<obj_go_to_map>(); }));
    ASSERT_TRUE(kve2e::run_until(world, [&] { return !g.exists<obj_waiting>(); }));
}

// Into the map by its button, until it is ready.
void enter_loaded_map(kve2e::Client& client) {
    eng::TestWorld& world = client.world;
    eng::Game& g = world.game();
    obj_go_to_map* button = g.first<obj_go_to_map>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(int(button->image_index), 0);
    world.tap(button->x, button->y);
    ASSERT_TRUE(kve2e::run_until(world, [&] { return g.room() == g.room_id(kMapRoom); }));
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        obj_plr* p = g.first<obj_plr>();
        return p && p->ready();
    }));
}

TEST_F(WorldMap, ALevelNinePlayerGetsAVillageAndSeesTheLoadedMap) {
    reach_first_village(client, server.base());
    if (HasFatalFailure() || IsSkipped()) return;
    const int vx = gs().X, vy = gs().Y;
    EXPECT_TRUE(vx != 0 || vy != 0) << "the village stands on the map";
    EXPECT_FALSE(g.exists<obj_get_new_village>());

    catch_breath();
    enter_loaded_map(client);
    if (HasFatalFailure()) return;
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

// The layer's progress arrow: red, from the march's start.
const eng::DrawCmd* progress_arrow(const eng::TestWorld& world) {
    for (const eng::DrawCmd& c : world.frame().list.cmds)
        if (c.kind == eng::DrawKind::Arrow && c.colour == eng::c_red) return &c;
    return nullptr;
}

TEST_F(WorldMap, AMarchSentThroughTheServerShowsAsAnArrowAndMovesOnWithItsClock) {
    reach_first_village(client, server.base());
    if (HasFatalFailure() || IsSkipped()) return;

    // Five soldiers from the main village against the skeleton house of its region.
    catch_breath();
    const int region = map_region(gs().X, gs().Y);
    post_request(proto::Ep::sendAttack, {{"attacking_pid", gs().PlayerId},
                                         {"defending_pid", "SKH" + std::to_string(region)},
                                         {"attack_army_sp", "5"},
                                         {"a_village_nbr", "1"},
                                         {"d_village_nbr", std::to_string(region)},
                                         {"realm", "1"},
                                         {"distance", "0"}});
    ASSERT_TRUE(kve2e::run_until(world, [&] { return client.http.reply_from("sendAttack.php") != nullptr; }));
    ASSERT_EQ(client.http.reply_from("sendAttack.php")->reply.text, "sendAttackOK");

    catch_breath();
    enter_loaded_map(client);
    if (HasFatalFailure()) return;
    // The rally points come after Ready, and the march layer with them.
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        const obj_draw_attacks* layer = g.first<obj_draw_attacks>();
        return layer && layer->draw == 1 && progress_arrow(world) != nullptr;
    }));
    EXPECT_EQ(g.count<obj_castle>(), 4);
    const obj_house_of_skeleton* house = nullptr;
    for (const obj_house_of_skeleton* h : g.all<obj_house_of_skeleton>())
        if (h->vid == kFirstHouseVid + region - 1) house = h;
    ASSERT_NE(house, nullptr);
    const double sx = gs().X, sy = gs().Y, ex = std::stod(house->X), ey = std::stod(house->Y);
    const eng::DrawCmd* route = nullptr;
    for (const eng::DrawCmd& c : world.frame().list.cmds)
        if (c.kind == eng::DrawKind::Arrow && c.colour == eng::c_white && c.x == sx && c.y == sy) route = &c;
    ASSERT_NE(route, nullptr) << "the route from the village";
    EXPECT_EQ(route->x2, ex);
    EXPECT_EQ(route->y2, ey);
    // Sent a breath ago, with the server's clock standing: where the time left puts it, a few seconds'
    // way out of the village.
    const double full = proto::march_full_time(sx, sy, ex, ey);
    const double way = std::hypot(ex - sx, ey - sy), per_second = way / full;
    const std::vector<MapMarchRecord> first = read_map_marches(g.first<obj_draw_attacks>()->text2);
    ASSERT_EQ(first.size(), 1u);
    const proto::MarchPlace start = proto::MarchProgress(sx, sy, ex, ey, double(first[0].left));
    const eng::DrawCmd* at = progress_arrow(world);
    EXPECT_EQ(at->x2, start.x);
    EXPECT_EQ(at->y2, start.y);
    const double out = std::hypot(at->x2 - sx, at->y2 - sy);
    EXPECT_LE(out, (kBreath + 1) * per_second + 1);

    // Thirty seconds on, the next poll shows the army further on its way by the progress rule.
    const std::string before = g.first<obj_draw_attacks>()->text2;
    clock.advance(30);
    ASSERT_TRUE(kve2e::run_until(world, [&] { return g.first<obj_draw_attacks>()->text2 != before; }));
    world.run_frames(1);
    const std::vector<MapMarchRecord> marches = read_map_marches(g.first<obj_draw_attacks>()->text2);
    ASSERT_EQ(marches.size(), 1u);
    const proto::MarchPlace expected = proto::MarchProgress(sx, sy, ex, ey, double(marches[0].left));
    at = progress_arrow(world);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->x2, expected.x);
    EXPECT_EQ(at->y2, expected.y);
    // Thirty seconds' way further, give or take the whole seconds the server counts and the cut to whole
    // units.
    EXPECT_NEAR(std::hypot(at->x2 - sx, at->y2 - sy) - out, 30 * per_second, per_second + 2) << full;
}

}  // namespace
