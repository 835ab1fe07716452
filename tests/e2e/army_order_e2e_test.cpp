// End to end: army orders from the map on a real server. The attacker taps the defender's village, reads
// its details, attacks with five soldiers, loses them at the server's OK and the march is on the server's
// list; a player with a bought colony relocates soldiers to it the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_yes.hpp"
#include "core/server_request.hpp"
#include "map/obj_go_to_map.hpp"
#include "map/obj_plr.hpp"
#include "map/obj_village.hpp"
#include "rivals/obj_request_attack.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals_session.hpp"

namespace {

using namespace kv;
using kve2e::Session;

struct ArmyOrders : kve2e::Rivals {};

// Past the protection's level, with the first village on the map.
constexpr int kLevel = 12;

bool on_the_map(Session& s) {
    s.catch_breath();
    const obj_go_to_map* button = s.g.first<obj_go_to_map>();
    if (!button) return false;
    s.tap(button);
    return s.until([&] {
        obj_plr* p = s.g.first<obj_plr>();
        return p && p->ready() && gs().question_exist == 0;
    });
}

// A tap on an instance through the view as it stands.
void tap_in_view(Session& s, const eng::Instance* i) {
    const eng::Rect& v = s.g.view(0).view;
    s.world.tap((i->x - v.x) * 640 / v.w, (i->y - v.y) * 480 / v.h);
}

// A tap on a slot with the view over it at the picture's scale, its edges kept on the world.
void tap_slot(Session& s, const obj_village* v) {
    s.g.view(0).view = eng::Rect{std::max(0.0, v->x - 320), std::max(0.0, v->y - 240), 640, 480};
    tap_in_view(s, v);
}

obj_village* slot_at(Session& s, int x, int y) {
    for (obj_village* v : s.g.all<obj_village>())
        if (v->x == x && v->y == y) return v;
    return nullptr;
}

size_t messages(const Session& s) {
    return s.dialogs.texts(eng::DialogKind::Message).size();
}

// The soldiers picked under the order dialog and YES, to the server's answer.
std::string order(Session& s, int soldiers) {
    if (!s.until([&] { return s.g.exists<obj_plus_minus>() && s.g.exists<obj_yes>(); })) return "no dialog";
    s.g.first<obj_plus_minus>()->number = soldiers;
    const int answered = s.http.replies_from("sendAttack.php");
    tap_in_view(s, s.g.first<obj_yes>());
    if (!s.until([&] { return s.http.replies_from("sendAttack.php") > answered; })) return "no answer";
    return s.http.reply_from("sendAttack.php")->reply.text;
}

// The server's list of every march on the map.
std::string marches(Session& s) {
    s.catch_breath();
    const int asked = s.http.replies_from("getAllAttacks.php");
    post_request(proto::Ep::getAllAttacks, {});
    if (!s.until([&] { return s.http.replies_from("getAllAttacks.php") > asked; })) return "";
    return s.http.reply_from("getAllAttacks.php")->reply.text;
}

std::string march_of(int ox, int oy, int tx, int ty, const char* kind) {
    return std::to_string(ox) + "|" + std::to_string(oy) + "|" + std::to_string(tx) + "|" +
           std::to_string(ty) + "|" + kind + "|";
}

TEST_F(ArmyOrders, AnAttackFromTheMapTakesTheSoldiersAtOnceAndMarches) {
    kve2e::Player b{{}, "Brynja", "", 2}, a{{}, "Aldren", "", 1};
    int dx = 0, dy = 0;
    {
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        ASSERT_TRUE(s.named(b.name, kLevel));
        b.id = gs().PlayerId;
        dx = gs().X, dy = gs().Y;
    }

    Session s(a, server.base(), clock);
    ASSERT_TRUE(s.main_page());
    ASSERT_TRUE(s.named(a.name, kLevel));
    const int soldiers = gs().recruit_spearman;
    ASSERT_GE(soldiers, 5);
    const int ax = gs().X, ay = gs().Y;

    ASSERT_TRUE(on_the_map(s));
    obj_village* target = slot_at(s, dx, dy);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->pname, b.name);

    // The village's details, then Attack, five soldiers and YES.
    tap_slot(s, target);
    ASSERT_TRUE(s.until([&] { return s.g.exists<obj_send_attack>(); }));
    EXPECT_EQ(gs().q, kind::showPlayerInfo);
    EXPECT_EQ(s.g.first<obj_q>()->arg1, b.id);
    EXPECT_EQ(s.g.first<obj_q>()->arg3, "1");
    tap_in_view(s, s.g.first<obj_send_attack>());
    ASSERT_TRUE(s.until([&] { return gs().q == kind::attack; }));
    const size_t shown = messages(s);
    EXPECT_EQ(order(s, 5), kSendAttackOK);
    s.world.run_frames(1);
    EXPECT_EQ(gs().recruit_spearman, soldiers - 5);
    ASSERT_TRUE(s.until([&] { return messages(s) > shown; }));
    EXPECT_EQ(s.dialogs.texts(eng::DialogKind::Message).back(), kArmySentText);
    EXPECT_EQ(gs().question_exist, 0);

    // The server has the march from the attacker's village to the defender's.
    const std::string list = marches(s);
    EXPECT_NE(list.find(march_of(ax, ay, dx, dy, "attack")), std::string::npos) << list;

    // Back on the main page the server's village has the soldiers taken.
    s.world.key(eng::Key::Escape);
    ASSERT_TRUE(s.until([&] { return s.page_ready() && s.g.exists<obj_go_to_map>(); }));
    EXPECT_EQ(gs().recruit_spearman, soldiers - 5);
}

TEST_F(ArmyOrders, ARelocationFromTheMainVillageToABoughtColony) {
    kve2e::Player a{{}, "Aldren", "", 3};
    Session s(a, server.base(), clock);
    ASSERT_TRUE(s.main_page());
    // Still protected while the clock runs on, so no castle's army takes the soldiers meanwhile.
    ASSERT_TRUE(s.named(a.name, kLevel - 1));
    const int mx = gs().X, my = gs().Y;
    // An hour on (the server repeats its first grant for ten minutes), the campaign won and a colony
    // bought, waiting on the map for a free slot.
    clock.lead_by(3600);
    gs().lvl = 26;
    s.g.create<obj_send_and_save>(0, 0);
    ASSERT_TRUE(s.until([&] { return !s.g.exists<obj_send_and_save>() && s.idle(); }));
    gs().FreeVillage = 1;
    ASSERT_TRUE(on_the_map(s));
    obj_village* free = nullptr;
    for (obj_village* v : s.g.all<obj_village>())
        if (v->pname.empty() && v->x != obj_village::kOffWorld && !free) free = v;
    ASSERT_NE(free, nullptr);
    const int cx = int(free->x), cy = int(free->y);
    s.dialogs.answer_yes();
    tap_slot(s, free);
    ASSERT_TRUE(s.until([&] { return gs().villages == 2 && s.page_ready() && s.g.exists<obj_go_to_map>(); }))
        << s.http.reply_from("getNewVillage.php")->reply.text;
    EXPECT_EQ(gs().village, "");
    const int soldiers = gs().recruit_spearman;
    ASSERT_GE(soldiers, 3);

    // The colony's slot opens the relocation from the main village.
    ASSERT_TRUE(on_the_map(s));
    obj_village* colony = slot_at(s, cx, cy);
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->pname, a.name);
    tap_slot(s, colony);
    ASSERT_TRUE(s.until([&] { return gs().q == kind::relocate && s.g.exists<obj_q>(); }));
    EXPECT_EQ(s.g.first<obj_q>()->arg1, "2");
    EXPECT_EQ(order(s, 3), kSendAttackOK);
    s.world.run_frames(1);
    EXPECT_EQ(gs().recruit_spearman, soldiers - 3);
    const std::string list = marches(s);
    EXPECT_NE(list.find(march_of(mx, my, cx, cy, "relocate")), std::string::npos) << list;
}

}  // namespace
