// The map's layer of marches: the list it reads, the growing poll interval, and the arrows and armies
// it draws from the latest good reply.
#include "map/map_marches.hpp"

#include <gtest/gtest.h>

#include "core/game_state.hpp"
#include "map/obj_draw_attacks.hpp"
#include "march_world.hpp"

namespace {

using namespace kv;
using eng::DrawKind;
using maptest::gaps;

TEST(MapMarchLists, RecordsByFieldCountAndWholeNumbers) {
    struct Case {
        const char* text;
        size_t marches;  // read as map marches
        size_t castle;   // read as castle marches
    };
    for (const Case& c : {
             Case{"1|2|3|4|attack|5", 1, 0},
             Case{"1|2|3|4|attack|5|more|fields", 1, 0},
             Case{"1|2|3|4|5", 0, 0},
             Case{"1|2|3|4|x|5~6|7|8|9|x|10~", 2, 0},
             Case{"1|2|x|4|attack|5", 0, 0},
             Case{"0", 0, 0},
             Case{"", 0, 0},
             Case{"300|400|17|25", 0, 1},
             Case{"300|400|17|25~", 0, 1},
             Case{"300|400|17|25~1|2|3|4|5~301|401|18|-4", 0, 2},
             Case{"300|400|17|2.5", 0, 0},
         }) {
        EXPECT_EQ(read_map_marches(c.text).size(), c.marches) << c.text;
        EXPECT_EQ(read_castle_marches(c.text).size(), c.castle) << c.text;
    }
    const std::vector<MapMarchRecord> m = read_map_marches("-5|20|3000|4000|relocate|-60");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].sx, -5);
    EXPECT_EQ(m[0].ey, 4000);
    EXPECT_EQ(m[0].left, -60);
    const std::vector<CastleMarchRecord> c = read_castle_marches("2500|1800|9|44");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].tx, 2500);
    EXPECT_EQ(c[0].ty, 1800);
    EXPECT_EQ(c[0].left, 44);
}

TEST(MapMarchLists, PollIntervalGrowsBySixtyUpToSixHundred) {
    struct Case {
        int now, next;
    };
    for (Case c : {Case{30, 90}, Case{60, 120}, Case{540, 600}, Case{570, 600}, Case{600, 600}})
        EXPECT_EQ(next_poll_interval(c.now), c.next) << c.now;
}

struct MarchLayer : ::testing::Test {
    maptest::ReadyMap w;
    eng::Game& g = w.game();
    obj_draw_attacks* layer = nullptr;

    void SetUp() override {
        w.load_to_ready();
        layer = g.create<obj_draw_attacks>(0, 0);
    }
};

TEST_F(MarchLayer, PollsAtCreationThenAtGrowingIntervals) {
    EXPECT_EQ(w.http.last_to("getAllAttacks.php")->body, "hash=" + cfg().request_token);
    std::vector<int> at = w.request_frames("getAllAttacks.php", 3950);
    at.insert(at.begin(), 0);
    EXPECT_EQ(gaps(at), (std::vector<int>{60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 600}));
}

TEST_F(MarchLayer, AnAcceptedOrderShortensThePollsAfterThePlannedOne) {
    std::vector<int> at = w.request_frames("getAllAttacks.php", 70);  // the second poll, at 60
    ASSERT_EQ(at.size(), 1u);
    // The controller's message for an accepted order: the countdown running (120) is left alone.
    w.plr()->set_timer(8, 1);
    const std::vector<int> next = w.request_frames("getAllAttacks.php", 700);
    at.clear();
    at.push_back(-10);  // the poll ten frames before the order
    at.insert(at.end(), next.begin(), next.end());
    const std::vector<int> expected{120, 90, 150, 210};
    const std::vector<int> got = gaps(at);
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 4), expected);
}

TEST_F(MarchLayer, DrawsEachMarchFromTheLatestGoodReply) {
    w.run(1);
    EXPECT_TRUE(w.drawn(DrawKind::Arrow).empty()) << "nothing before the first reply";
    ASSERT_TRUE(w.answer_last("getAllAttacks.php",
                              "100|200|1300|200|attack|100~1|2|3|4|5~400|900|400|540|relocate|30|7~"));
    w.run(2);
    EXPECT_EQ(layer->draw, 1);
    const std::vector<const eng::DrawCmd*> arrows = w.drawn(DrawKind::Arrow);
    ASSERT_EQ(arrows.size(), 4u) << "two marches, the record of five fields and the empty piece skipped";
    // Route: white, start to goal; progress: red, start to the place (1200 long, 100 of 200 left: halfway).
    EXPECT_EQ(arrows[0]->colour, eng::c_white);
    EXPECT_EQ(arrows[0]->width, 25);
    EXPECT_EQ(arrows[0]->x2, 1300);
    EXPECT_EQ(arrows[1]->colour, eng::c_red);
    EXPECT_EQ(arrows[1]->width, 35);
    EXPECT_EQ(arrows[1]->x, 100);
    EXPECT_EQ(arrows[1]->x2, 700);
    EXPECT_EQ(arrows[1]->y2, 200);
    // 360 up, counted as 360: 30 of 60 left puts it at 720.
    EXPECT_EQ(arrows[3]->y2, 720);
    const std::vector<const eng::DrawCmd*> lines = w.drawn(DrawKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->width, 5);
    EXPECT_EQ(lines[0]->colour, eng::c_red);
    // Four soldiers at half size around the place.
    const std::vector<const eng::DrawCmd*> soldiers = w.world.sprites("spr_spearman_attack");
    ASSERT_EQ(soldiers.size(), 8u);
    const double around[4][2] = {{715, 215}, {685, 215}, {700, 230}, {700, 200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(soldiers[size_t(i)]->x, around[i][0]);
        EXPECT_EQ(soldiers[size_t(i)]->y, around[i][1]);
        EXPECT_EQ(soldiers[size_t(i)]->xscale, 0.5);
        EXPECT_EQ(soldiers[size_t(i)]->frame, 0);
    }
}

TEST_F(MarchLayer, LostAndLateRepliesAndTheirEffect) {
    const eng::FakeRequest* first = w.http.last_to("getAllAttacks.php");
    ASSERT_TRUE(w.http.answer(first->handle, "0|0|1200|0|attack|100"));
    w.run(2);
    ASSERT_EQ(w.drawn(DrawKind::Arrow).size(), 2u);
    // A failed transport changes nothing.
    w.run(60);
    w.http.fail(w.http.last_to("getAllAttacks.php")->handle);
    w.run(2);
    EXPECT_EQ(w.drawn(DrawKind::Arrow).size(), 2u);
    EXPECT_EQ(layer->text2, "0|0|1200|0|attack|100");
    // An answer to a poll that a newer one replaced is not read.
    ASSERT_TRUE(w.http.answer(w.replaced_poll("getAllAttacks.php", 120, 180), "0|0|1200|0|attack|0"));
    w.run(2);
    EXPECT_EQ(w.drawn(DrawKind::Arrow)[1]->x2, 600);
    // No connection: the marches go until a good reply.
    ASSERT_TRUE(w.answer_last("getAllAttacks.php", "IOException"));
    w.run(2);
    EXPECT_TRUE(w.drawn(DrawKind::Arrow).empty());
    EXPECT_TRUE(layer->text2.empty());
    w.run(240);
    ASSERT_TRUE(w.answer_last("getAllAttacks.php", "0|0|1200|0|attack|0"));
    w.run(2);
    ASSERT_EQ(w.drawn(DrawKind::Arrow).size(), 2u);
    EXPECT_EQ(w.drawn(DrawKind::Arrow)[1]->x2, 1200);
}

}  // namespace
