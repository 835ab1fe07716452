// End to end: two players on a real server. The defender's village stands on the map; the attacker taps
// it, reads its details, attacks with five soldiers, loses them at the server's OK and the march is on
// the server's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "core/obj_yes.hpp"
#include "core/server_request.hpp"
#include "e2e_services.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "map/obj_go_to_map.hpp"
#include "map/obj_plr.hpp"
#include "map/obj_village.hpp"
#include "map/rmtest.hpp"
#include "rivals/obj_request_attack.hpp"
#include "rivals/obj_send_attack.hpp"

namespace {

using namespace kv;

struct ArmyOrders : kve2e::ServerTest {};

// A player past the protection's level with the first village on the map, on the main page.
struct Player {
    explicit Player(std::uint64_t seed) : random(seed) {}
    kve2e::TempDir home;
    kve2e::Client client{home.path()};
    eng::FakeDialogs dialogs;
    eng::SeededRandom random;  // two phones never share a random source, so never a guest id
    eng::Game& g = client.world.game();

    template <class Pred>
    bool until(Pred p) {
        return kve2e::run_until(client.world, p);
    }
    bool idle() { return !g.exists<obj_waiting>() && gs().question_exist == 0; }
    bool settled(const std::string& server, const std::string& name) {
        client.wire(dialogs, random);
        if (!kve2e::start_to_main_page(client, server)) return false;
        gs().name = name;
        gs().lvl = 12;
        g.create<obj_send_and_save>(0, 0);
        if (!until([&] { return !g.exists<obj_send_and_save>() && idle(); })) return false;
        // The next build of the main page takes the first village.
        g.room_goto(g.room_id("rm_0"));
        return until([&] { return gs().villages == 1 && g.exists<obj_go_to_map>() && idle(); });
    }
    bool on_the_map() {
        client.world.tap(g.first<obj_go_to_map>()->x, g.first<obj_go_to_map>()->y);
        return until([&] {
            obj_plr* p = g.first<obj_plr>();
            return p && p->ready() && gs().question_exist == 0;
        });
    }
    // A tap on an instance through the view as it stands.
    void tap(const eng::Instance* i) {
        const eng::Rect& v = g.view(0).view;
        client.world.tap((i->x - v.x) * 640 / v.w, (i->y - v.y) * 480 / v.h);
    }
    // A tap on a slot with the view over it at the picture's scale, its edges kept on the world.
    void tap_slot(const obj_village* v) {
        g.view(0).view = eng::Rect{std::max(0.0, v->x - 320), std::max(0.0, v->y - 240), 640, 480};
        tap(v);
    }
    size_t messages() const { return dialogs.texts(eng::DialogKind::Message).size(); }
    // The soldiers picked under the order dialog and YES, to the server's answer.
    std::string order(int soldiers) {
        if (!until([&] { return g.exists<obj_plus_minus>() && g.exists<obj_yes>(); })) return "no dialog";
        g.first<obj_plus_minus>()->number = soldiers;
        const int answered = client.http.replies_from("sendAttack.php");
        tap(g.first<obj_yes>());
        if (!until([&] { return client.http.replies_from("sendAttack.php") > answered; })) return "no answer";
        return client.http.reply_from("sendAttack.php")->reply.text;
    }
    // The server's list of every march on the map.
    std::string marches() {
        post_request(proto::Ep::getAllAttacks, {});
        const int asked = client.http.replies_from("getAllAttacks.php");
        if (!until([&] { return client.http.replies_from("getAllAttacks.php") > asked; })) return "";
        return client.http.reply_from("getAllAttacks.php")->reply.text;
    }
};

std::string march_of(int ox, int oy, int tx, int ty, const char* kind) {
    return std::to_string(ox) + "|" + std::to_string(oy) + "|" + std::to_string(tx) + "|" +
           std::to_string(ty) + "|" + kind + "|";
}

TEST_F(ArmyOrders, AnAttackFromTheMapTakesTheSoldiersAtOnceAndMarches) {
    std::string defender_id;
    int dx = 0, dy = 0;
    {
        Player b(2);
        ASSERT_TRUE(b.settled(server.base(), "Brynja"));
        if (b.client.http.reply_from("getNewVillage.php")->reply.text == "NOK")
            GTEST_SKIP() << "the server has no world map";
        defender_id = gs().PlayerId;
        dx = gs().X, dy = gs().Y;
    }

    Player a(1);
    ASSERT_TRUE(a.settled(server.base(), "Aldren"));
    eng::Game& g = a.g;
    eng::TestWorld& world = a.client.world;
    const int soldiers = gs().recruit_spearman;
    ASSERT_GE(soldiers, 5);
    const int ax = gs().X, ay = gs().Y;

    ASSERT_TRUE(a.on_the_map());
    obj_village* target = nullptr;
    for (obj_village* v : g.all<obj_village>())
        if (v->pname == "Brynja") target = v;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->x, dx);
    EXPECT_EQ(target->y, dy);

    // The village's details, then Attack, five soldiers and YES.
    a.tap_slot(target);
    ASSERT_TRUE(a.until([&] { return g.exists<obj_send_attack>(); }));
    EXPECT_EQ(gs().q, kind::showPlayerInfo);
    EXPECT_EQ(g.first<obj_q>()->arg1, defender_id);
    EXPECT_EQ(g.first<obj_q>()->arg3, "1");
    a.tap(g.first<obj_send_attack>());
    ASSERT_TRUE(a.until([&] { return gs().q == kind::attack; }));
    const size_t shown = a.messages();
    EXPECT_EQ(a.order(5), kSendAttackOK);
    world.run_frames(1);
    EXPECT_EQ(gs().recruit_spearman, soldiers - 5);
    ASSERT_TRUE(a.until([&] { return a.messages() > shown; }));
    EXPECT_EQ(a.dialogs.texts(eng::DialogKind::Message).back(), kArmySentText);
    EXPECT_EQ(gs().question_exist, 0);

    // The server has the march from the attacker's village to the defender's.
    const std::string marches = a.marches();
    EXPECT_NE(marches.find(march_of(ax, ay, dx, dy, "attack")), std::string::npos) << marches;

    // Back on the main page the server's village has the soldiers taken.
    world.key(eng::Key::Escape);
    ASSERT_TRUE(
        a.until([&] { return g.room() == g.room_id("rm_0") && g.exists<obj_go_to_map>() && a.idle(); }));
    EXPECT_EQ(gs().recruit_spearman, soldiers - 5);
}

}  // namespace
