// Army orders: the Attack button that turns the details into the attack dialog, YES's order of every
// kind in wire order, and what the order does with the server's answer.
#include <gtest/gtest.h>

#include "core/client_config.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "rivals/army_orders.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_request_attack.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"
#include "tests/core/dialog_world.hpp"
#include "tests/map/map_world.hpp"

namespace {

using namespace kv;
using kvtest::DialogWorld;

// Follows an army order from the dialog to the server's answer. In a DialogWorld, a tap on Attack
// swaps the details for the attack dialog, and a tap on YES closes it and leaves an
// obj_request_attack whose timer posts to sendAttack.php. The map tests make that object by hand,
// answer it and watch the spearmen, the lock and the message. The steps share gs(): q and click
// describe the open dialog, question_exist is the lock and recruit_spearman the stock, which drops
// only when the server accepts.
TEST(AttackButton, TurnsTheDetailsIntoTheAttackDialogInTheirPlace) {
    DialogWorld w;
    gs().recruit_spearman = 40;
    // The click string packs player, village and distance. An attack order sends the same three as
    // defending_pid, d_village_nbr and distance.
    w.raise(kind::showPlayerInfo, "P7|2|412.35",
            {"P7", "Aldric", "2", "340", "25", "3", "1", "412.35", "15000", "0"}, 300, 200);
    w.run(8);
    obj_send_attack* attack = w.first<obj_send_attack>();
    ASSERT_NE(attack, nullptr);
    w.tap(attack);
    w.run(2);
    EXPECT_FALSE(w.has<obj_send_attack>());
    EXPECT_FALSE(w.has<obj_send_spy>());
    EXPECT_FALSE(w.has<obj_message>());
    EXPECT_EQ(gs().q, kind::attack);
    // The click must survive the change of dialog, because YES takes the order's village and
    // distance from it.
    EXPECT_EQ(gs().click, "P7|2|412.35");
    EXPECT_EQ(gs().question_exist, 1);
    // One dialog at the old place: the details are replaced, not covered by a second obj_q.
    ASSERT_EQ(w.game().count<obj_q>(), 1);
    EXPECT_EQ(w.first<obj_q>()->x, 300);
    EXPECT_EQ(w.first<obj_q>()->y, 200);
    // The new dialog has no buttons at first; they are there eight frames later.
    w.run(8);
    EXPECT_TRUE(w.has<obj_yes>());
    EXPECT_TRUE(w.has<obj_plus_minus>());
}

// Opens a dialog of each kind, sets the soldiers directly and taps YES. Three frames bring YES's
// action, the fourth posts nothing and the fifth posts.
TEST(ArmyOrder, YesPostsEveryKindInWireOrderTwoFramesLater) {
    struct Case {
        const char* q;
        const char* village;  // the current one
        const char* click;
        // The target: a player for an attack, a village number for a move ("2" becomes
        // d_village_nbr=2), an id such as rp4 for the other two kinds.
        const char* arg1;
        int picked;
        const char* body;  // without the hash; empty: nothing is posted
    };
    // An empty current village goes out as a_village_nbr=1. A move names the player on both sides,
    // and the two rp targets send d_village_nbr=-1.
    const Case cases[] = {
        {kind::attack, "", "P7|2|412.35", "P7", 25,
         "attacking_pid=P-me&defending_pid=P7&attack_army_sp=25&a_village_nbr=1&d_village_nbr=2&realm=1&"
         "distance=412.35"},
        {kind::relocate, "3", "88.25", "2", 12,
         "attacking_pid=P-me&defending_pid=P-me&attack_army_sp=12&a_village_nbr=3&d_village_nbr=2&realm=1&"
         "distance=88.25"},
        {kind::showEnemyRP, "", "120", "rp4", 5,
         "attacking_pid=P-me&defending_pid=rp4&attack_army_sp=5&a_village_nbr=1&d_village_nbr=-1&realm=1&"
         "distance=120"},
        {kind::donateArmyToRP, "2", "64", "rp9", 1,
         "attacking_pid=P-me&defending_pid=rp9&attack_army_sp=1&a_village_nbr=2&d_village_nbr=-1&realm=1&"
         "distance=64"},
        {kind::attack, "", "P7|2|412.35", "P7", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.q) + " " + std::to_string(c.picked));
        DialogWorld w;
        gs().PlayerId = "P-me";
        gs().village = c.village;
        gs().recruit_spearman = 40;
        w.open(c.q, c.click, {c.arg1});
        w.first<obj_plus_minus>()->number = c.picked;
        w.tap(w.first<obj_yes>());
        w.run(3);  // press, release, YES's action
        EXPECT_EQ(gs().q, "");
        EXPECT_EQ(gs().click, "");
        EXPECT_EQ(gs().question_exist, 0) << "free until the post";
        EXPECT_FALSE(w.has<obj_q>());
        EXPECT_FALSE(w.has<obj_plus_minus>());
        EXPECT_FALSE(w.has<obj_cancel>());
        EXPECT_EQ(w.http.count_to("sendAttack.php"), 0);
        w.run(1);
        EXPECT_EQ(w.http.count_to("sendAttack.php"), 0);
        w.run(1);
        // With 0 soldiers the dialog closes as usual, but no order object is left behind and no
        // request goes out.
        if (!*c.body) {
            EXPECT_FALSE(w.has<obj_request_attack>());
            EXPECT_TRUE(w.http.requests().empty());
            continue;
        }
        ASSERT_EQ(w.http.count_to("sendAttack.php"), 1);
        // The whole body is compared, so the order of the fields counts and the hash must come
        // last.
        EXPECT_EQ(w.http.last_to("sendAttack.php")->body,
                  std::string(c.body) + "&hash=" + cfg().request_token);
        // The lock that YES released is taken again with the post and held for the answer.
        EXPECT_EQ(gs().question_exist, 1);
        EXPECT_EQ(gs().recruit_spearman, 40);
        EXPECT_EQ(w.http.requests().size(), 1u) << "no upload";
    }
}

// A kind without an army order gives no value, while a short target still gives one with empty
// fields. Having a value therefore does not mean that the fields are filled.
TEST(ArmyOrder, FieldsOfAKindThatSendsNone) {
    EXPECT_FALSE(army_order_fields(kind::join, "3", "P-me", "x").has_value());
    // A short AttackTarget leaves its missing fields empty rather than reading past them.
    const auto a = army_order_fields(kind::attack, "P7", "P-me", "");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->attacking_pid, "P7");
    EXPECT_EQ(a->defending_pid, "");
}

// An order on the map: the answer, the deduction and the controller's message.
struct OrderOnMap : ::testing::Test {
    maptest::MapWorld w;
    // Declared after w, since the reference is taken from a world that must already exist.
    eng::Game& g = w.game();

    void SetUp() override {
        gs().PlayerId = "P-me";
        gs().recruit_spearman = 40;
        w.enter_map();
        w.load_all();
        w.run(1);
        // Drops whatever loading the map has posted, so that later counts concern the orders
        // alone.
        w.http.clear();
    }
    // An order as YES makes it, run to its post.
    obj_request_attack* order(int soldiers) {
        obj_request_attack* o = g.create<obj_request_attack>(0, 0);
        o->attacking_pid = "P7";
        o->defending_pid = "2";
        o->attack_army_sp = soldiers;
        o->distance = "412.35";
        // The fields are filled before the timer runs out, as the post is built from them. Two
        // frames later it has gone.
        o->set_timer(obj_request_attack::kPostTimer, obj_request_attack::kPostFrames);
        w.run(2);
        return o;
    }
    const eng::FakeRequest* posted() { return w.http.last_to("sendAttack.php"); }
};

TEST_F(OrderOnMap, EachAnswerEndsTheOrderAndFreesTheMap) {
    struct Case {
        const char* reply;  // null: the transfer fails
        int spearmen;
        const char* message;  // five frames later; null: none
    };
    // Only the exact acceptance deducts: 40 - 25 = 15. The refusal has a message of its own, and
    // the other replies end the order silently.
    const Case cases[] = {
        {"sendAttackOK", 15, kArmySentText},
        {"sendAttackNotOK", 40, kOneAttackText},
        {"NOK", 40, nullptr},
        {"IOException", 40, nullptr},
        {"", 40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        gs().recruit_spearman = 40;
        gs().q = "attack";
        // The cases share one map and its messages pile up, so each case counts from here.
        const size_t shown = w.messages().size();
        order(25);
        ASSERT_NE(posted(), nullptr);
        ASSERT_EQ(gs().question_exist, 1);
        w.http.answer(posted()->handle, c.reply);
        w.run(1);
        EXPECT_EQ(gs().recruit_spearman, c.spearmen) << "at once";
        EXPECT_EQ(gs().question_exist, 0);
        EXPECT_EQ(gs().q, "");
        EXPECT_FALSE(g.exists<obj_request_attack>());
        // The answer took one frame. Four more show no message yet and the fifth brings it.
        w.run(4);
        EXPECT_EQ(w.messages().size(), shown);
        w.run(1);
        if (c.message) {
            ASSERT_EQ(w.messages().size(), shown + 1);
            EXPECT_EQ(w.messages().back(), c.message);
        } else {
            EXPECT_EQ(w.messages().size(), shown);
        }
        EXPECT_EQ(w.http.count_to("sendVillage"), 0) << "no upload";
        w.http.clear();
    }
    // After a refusal the next order goes out once.
    order(5);
    w.run(30);
    EXPECT_EQ(w.http.count_to("sendAttack.php"), 1);
}

TEST_F(OrderOnMap, WithoutAnAnswerTheMapIsFreedAfterThreeHundredFrames) {
    order(25);
    // order() stops on the frame of the post, so the lock still holds at frame 299 and goes at
    // 300.
    w.run(obj_request_attack::kTimeoutFrames - 1);
    EXPECT_EQ(gs().question_exist, 1);
    w.run(1);
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_TRUE(w.messages().empty());
    // A late acceptance still counts.
    w.http.answer(posted()->handle, kSendAttackOK);
    // One frame for the answer and five for the message. The order outlived its time-out to hear
    // this.
    w.run(6);
    EXPECT_EQ(gs().recruit_spearman, 15);
    EXPECT_EQ(w.messages(), (std::vector<std::string>{kArmySentText}));

    // A lost transfer changes nothing and lets the order go with the time-out.
    order(10);
    w.http.fail(posted()->handle);
    w.run(obj_request_attack::kTimeoutFrames);
    EXPECT_EQ(gs().question_exist, 0);
    // Still 15 and not 5: the ten soldiers of the lost order were never deducted.
    EXPECT_EQ(gs().recruit_spearman, 15);
    EXPECT_FALSE(g.exists<obj_request_attack>());
    EXPECT_EQ(w.messages().size(), 1u);
}

}  // namespace
