// End to end: a player spends gold in the village against a real server on loopback (a house and a
// tower level through the market), opens the daily chest, collects a gold mine the server filled while
// its clock moved on, and a second game on the same home folder finds the same village.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_back.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_go_to_village.hpp"
#include "village/obj_goldmine.hpp"
#include "village/rm_village.hpp"
#include "village/shop_menu.hpp"

namespace {

using namespace kv;
using P = VillagePlaces;

struct VillageEconomy : ::testing::Test {
    kve2e::ClockFile clock;
    kve2e::TempDir data;
    kve2e::ServerProcess server{data.path(), {"--clock-file", clock.path}};
    kve2e::TempDir home;
    void SetUp() override { ASSERT_TRUE(server.started()) << server.error(); }
};

// Nothing waits on the server and no dialog stands.
bool settled(eng::Game& g) {
    return !g.exists<obj_waiting>() && !g.exists<obj_send_and_save>() && gs().question_exist == 0;
}

// Starts a game on the home folder and walks it to its main page with the village downloaded.
void reach_main_page(kve2e::Client& c, const std::string& server) {
    std::string error;
    ASSERT_TRUE(c.enter(server, &error)) << error;
    eng::TestWorld& w = c.world;
    eng::Game& g = w.game();
    w.start();
    ASSERT_TRUE(kve2e::run_until(w, [&] { return gs().question_exist == 0 && !gs().PlayerId.empty(); }));
    w.tap(320, 280);
    ASSERT_TRUE(kve2e::run_until(w, [&] { return g.exists<obj_GoToBattle>() && settled(g); }));
}

void tap(eng::TestWorld& w, double x, double y) {
    w.tap(x, y);
    w.run_frames(3);
}

// Raises the market's button at x and answers its dialog with YES; waits for the upload's answer.
void buy_at_market(eng::TestWorld& w, double x) {
    eng::Game& g = w.game();
    tap(w, P::kShopX, P::kShopY);
    w.run_frames(MenuButton::kSlideFrames);
    tap(w, x, MenuButton::kStartY);
    ASSERT_TRUE(g.exists<obj_q>());
    w.run_frames(7);
    tap(w, 320 + obj_q::kButtonDx, 210 + obj_q::kButtonDy);
    ASSERT_TRUE(kve2e::run_until(w, [&] { return settled(g); }));
}

TEST_F(VillageEconomy, PurchasesChestAndGoldMineReachTheServerAndSurviveARestart) {
    long long gold = 0;
    int houses = 0, tower = 0;
    {
        kve2e::Client client(home.path());
        client.desk.settings().write_number("Save", "Experience", 1200);
        reach_main_page(client, server.base());
        eng::TestWorld& w = client.world;
        eng::Game& g = w.game();

        // A village past level 5 with gold to spend and few arrows, as battles leave it.
        GameState& s = gs();
        s.lvl = 8;
        s.money = 40000;
        s.arrow_left = 40;
        g.create<obj_send_and_save>(0, 0);
        ASSERT_TRUE(kve2e::run_until(w, [&] { return settled(g); }));
        g.room_goto(g.room_id("rm_0"));
        // The new page's download offers today's chest and the button builder the village button.
        ASSERT_TRUE(kve2e::run_until(
            w, [&] { return g.exists<obj_chest>() && g.exists<obj_go_to_village>() && settled(g); }));
        EXPECT_GT(s.DR, 0);

        const long long before_chest = s.money;
        const int spearmen_before = s.recruit_spearman;
        tap(w, 320, 240);
        // The second post's reply may still be on its way when the reward stands.
        ASSERT_TRUE(kve2e::run_until(w, [&] {
            return g.first<obj_chest>()->rewards != 0 && settled(g) &&
                   client.http.replies_from("updateDailyReward.php") >= 2;
        }));
        EXPECT_TRUE(s.money > before_chest || s.recruit_spearman > spearmen_before);
        EXPECT_EQ(client.http.replies_from("updateDailyReward.php"), 2);

        // Into the village: a third house and the tower's first level.
        tap(w, 55, 430);
        w.run_frames(2);
        ASSERT_EQ(g.room(), g.room_id(kVillageRoom));
        const long long before_buying = s.money;
        const int houses_before = s.house;
        buy_at_market(w, 140);
        EXPECT_EQ(s.house, houses_before + 1);
        buy_at_market(w, 260);
        EXPECT_EQ(s.TowerLevel, 2);
        EXPECT_EQ(s.money, before_buying - 3000 - 2000);

        // Two hours on the server's clock fill the mine; a tap collects it into the gold.
        clock.advance(2 * 3600);
        const long long before_collect = s.money;
        // The collect's reply may come back within the tap's own frames, so only its end is checked.
        tap(w, P::kMineX, P::kMineY);
        ASSERT_TRUE(kve2e::run_until(w, [&] { return s.goldtime >= 0 && settled(g); }));
        EXPECT_GE(s.money - before_collect, 2 * 3600 / 10);
        EXPECT_EQ(s.goldtime, 0);

        // Back to the main page, which downloads the village once more.
        tap(w, P::kBackX, P::kBackY);
        ASSERT_TRUE(kve2e::run_until(w, [&] { return g.exists<obj_GoToBattle>() && settled(g); }));
        gold = s.money;
        houses = s.house;
        tower = s.TowerLevel;
    }

    // A second game on the same home folder: the same player, the same village.
    reset_game_state();
    kve2e::Client again(home.path());
    reach_main_page(again, server.base());
    EXPECT_EQ(gs().money, gold);
    EXPECT_EQ(gs().house, houses);
    EXPECT_EQ(gs().TowerLevel, tower);
}

}  // namespace
