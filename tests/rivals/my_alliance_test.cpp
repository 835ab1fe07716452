// The own alliance's screen: its load and reload, the members and rally points it draws, the Donate and
// Withdraw requests with their answers and time-outs, and the purchase of a member place.
#include <gtest/gtest.h>

#include <string>

#include "alliance_world.hpp"
#include "core/dialog_kinds.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "rivals/obj_donateGold.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"
#include "rivals/obj_new_place.hpp"
#include "rivals/obj_request_donate.hpp"
#include "rivals/obj_request_withdraw.hpp"
#include "rivals/obj_withdrawGold.hpp"

namespace {

using namespace kv;
using rtest::RivalsWorld;

// Builds a good answer. places_minus_one goes out as it is and the screen shows one more, so 3
// appears as 4 places. Members and donations are parallel lists parted by ~: Ann has 5000 gold and
// 10 soldiers, Bo -300 and 0. Rally points are parted by | and their fields by ~.
std::string info(long long treasury, long long places_minus_one, const std::string& members = "Ann~Bo",
                 const std::string& rp = "") {
    return "{\"resp\":\"OK\",\"allianceName\":\"Blue\",\"cur_avail_places\":" +
           std::to_string(places_minus_one) + ",\"allianceGold\":" + std::to_string(treasury) +
           ",\"allianceArmy\":40,\"armyUpkeep\":0,\"players_lst\":\"" + members +
           "\",\"donations_gold_lst\":\"5000~-300\",\"donations_army_lst\":\"10~0\",\"rp_lst\":\"" + rp +
           "\"}";
}

struct MyAlliance : RivalsWorld {
    // The money is set before the room is entered, as the screen loads at once. An empty first
    // means that no answer is given, so a test of an empty reply has to call reply("") itself.
    explicit MyAlliance(const std::string& first = "") {
        gs().money = 50000;
        enter(kMyAllianceRoom);
        if (!first.empty()) reply(first);
    }
    obj_getMyAllianceInfo* c() { return game().first<obj_getMyAllianceInfo>(); }
    // The two frames let the screen take the answer in before anything is checked.
    void reply(const std::string& text) {
        answer("getMyAllianceInfo.php", text);
        run(2);
    }
    void tap(const eng::Instance* i) { world.tap(i->x, i->y); }
    // The dialog's picker raised step times, then YES.
    void pick_and_yes(int steps) {
        // The picker and the YES button appear some frames after the dialog, so both are looked up
        // only after this run.
        run(10);
        obj_plus_minus* p = game().first<obj_plus_minus>();
        // A failed assertion leaves this method but not the test that called it, and it needs the
        // method to return void.
        ASSERT_NE(p, nullptr);
        // Sets the amount directly instead of tapping the picker: 7 steps are 7000 gold.
        p->number = steps * 1000;
        tap(game().first<obj_yes>());
        run(5);
    }
};

// Reloads fall due at frames 60, 180, 300 and 420. The lock covers 180 and 300, which are skipped
// and not made up for, so the request at 420 is only the third, counting the one on entry.
TEST(MyAllianceScreen, LoadsAtOnceThenAfter60AndEvery120FramesWhileNothingHoldsTheLock) {
    MyAlliance w;
    const eng::FakeRequest* asked = w.http.last_to("getMyAllianceInfo.php");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->field("pid"), gs().PlayerId);
    EXPECT_FALSE(w.game().exists<obj_donateGold>()) << "no button before the first answer";
    // Without an answer the count is 0, which is shown as 1.
    EXPECT_TRUE(w.world.shows_text("Alliance Available Places: 1"));
    w.run(60);
    EXPECT_EQ(w.http.count_to("getMyAllianceInfo.php"), 2);
    gs().question_exist = 1;
    w.run(240);
    EXPECT_EQ(w.http.count_to("getMyAllianceInfo.php"), 2);
    gs().question_exist = 0;
    w.run(120);
    EXPECT_EQ(w.http.count_to("getMyAllianceInfo.php"), 3);

    // An empty reply, a text that is not JSON and a refusal are treated alike: the buttons stay
    // away. The 120 frames after each bring the next request, so that there is one to answer.
    for (const char* bad : {"", "IOException", "{\"resp\":\"NOK\"}"}) {
        w.reply(bad);
        EXPECT_FALSE(w.game().exists<obj_donateGold>()) << bad;
        w.run(120);
    }
    w.reply(info(250000, 3));
    EXPECT_TRUE(w.game().exists<obj_donateGold>());
    EXPECT_TRUE(w.game().exists<obj_withdrawGold>());
    EXPECT_TRUE(w.world.shows_text("Alliance Tresury 250000 Gold"));
    EXPECT_TRUE(w.world.shows_text("Alliance Army: 40 Soldiers"));
    EXPECT_TRUE(w.world.shows_text("Alliance Available Places: 4"));
    // The cost is 500000 times the square of the count as sent, not as shown: 500000 * 3 * 3 =
    // 4500000.
    EXPECT_TRUE(w.world.shows_text("Next Research Place cost#4500000 Gold"));
}

TEST(MyAllianceScreen, APlacesCountTooLargeToSquareMakesThePlaceUnaffordable) {
    // The count comes from the reply; squaring it must not overflow.
    MyAlliance w(info(9000000000000000000, 9999999999));
    EXPECT_TRUE(w.world.shows_text("Alliance Available Places: 10000000000"));
    // The square alone is about 10^20, beyond the largest 64-bit value, so the cost stops at that
    // value. The treasury of 9 * 10^18 lies just below it, and the place stays unaffordable.
    EXPECT_TRUE(w.world.shows_text("Next Research Place cost#9223372036854775807 Gold"));
    ASSERT_TRUE(w.game().exists<obj_new_place>());
    EXPECT_EQ(w.game().first<obj_new_place>()->image_index, obj_new_place::kUnaffordable);

    // The largest whole number, sent as a text so it is kept exactly.
    std::string most = info(0, 0);
    const std::string count = "\"cur_avail_places\":0";
    // The search relies on info(0, 0) writing the count exactly like this; a change of its layout
    // has to be made here too.
    most.replace(most.find(count), count.size(), "\"cur_avail_places\":\"9223372036854775807\"");
    // The first answer has used up the first request, so the reload must be sent before a second
    // one can be given.
    w.run(obj_getMyAllianceInfo::kFirstReloadFrames);
    w.reply(most);
    // Adding one to this count would overflow, so the largest value is shown as it is.
    EXPECT_TRUE(w.world.shows_text("Alliance Available Places: 9223372036854775807"));
}

TEST(MyAllianceScreen, MembersThenRallyPointsInRed) {
    MyAlliance w(info(0, 1, "Ann", "RP3~4000~25|RP7~2000~0"));
    // With Ann as the only member, her row is also the last one, and a rally point below her is
    // below all members.
    const eng::DrawCmd* ann = w.text("Ann");
    ASSERT_NE(ann, nullptr);
    const eng::DrawCmd* rp3 = w.text("RP3");
    ASSERT_NE(rp3, nullptr);
    EXPECT_GT(rp3->y, ann->y) << "rally points follow the members";
    EXPECT_EQ(rp3->colour, eng::c_red);
    EXPECT_TRUE(w.world.shows_text("4000"));
    // Both points give 2000 an hour, although their second fields are 4000 and 2000 and their
    // third 25 and 0. The 4000 is shown separately, as sent.
    EXPECT_TRUE(w.world.shows_text("RP3: +2000 Gold/Hour"));
    EXPECT_TRUE(w.world.shows_text("RP7: +2000 Gold/Hour"));
    EXPECT_TRUE(w.world.shows_text("Rally Points Generated Gold"));

    // Without rally points their heading is left out too. The negative donation keeps its sign.
    MyAlliance none(info(0, 1));
    EXPECT_FALSE(none.world.shows_text("Rally Points Generated Gold"));
    EXPECT_TRUE(none.world.shows_text("-300"));
}

TEST(MyAllianceScreen, EscapeAndBackLeaveOnlyWithoutALockOrADonation) {
    {
        MyAlliance w(info(0, 1));
        gs().question_exist = 1;
        w.world.key(eng::Key::Escape);
        w.run(2);
        EXPECT_TRUE(w.in(kMyAllianceRoom));
        // The lock is cleared first, so that the donation request alone is what keeps Backspace
        // from leaving.
        gs().question_exist = 0;
        w.game().create<obj_request_donate>(0, 0);
        w.world.key(eng::Key::Backspace);
        w.run(2);
        EXPECT_TRUE(w.in(kMyAllianceRoom));
    }
    // The braces above end the first world before this one starts, so neither the lock nor the
    // request carries over.
    MyAlliance w(info(0, 1));
    w.world.key(eng::Key::Backspace);
    w.run(2);
    EXPECT_TRUE(w.in(kMainRoom));
}

TEST(Donation, AGoodAnswerTakesTheGoldUploadsAndReloadsSoon) {
    MyAlliance w(info(100000, 1));
    w.tap(w.game().first<obj_donateGold>());
    w.run(2);
    EXPECT_EQ(gs().q, kind::donate);
    EXPECT_EQ(gs().click, "gold");
    // Seven steps ask for 7000, which is what the request carries and what is taken off later:
    // 50000 - 7000 = 43000.
    w.pick_and_yes(7);
    w.run(2);
    const eng::FakeRequest* sent = w.http.last_to("donateGold.php");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("pid"), gs().PlayerId);
    EXPECT_EQ(sent->field("gold"), "7000");
    EXPECT_TRUE(w.game().exists<obj_waiting>());
    // The lock outlives the dialog and is held for as long as the request waits, which also keeps
    // Escape from leaving below.
    EXPECT_EQ(gs().question_exist, 1);

    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_TRUE(w.in(kMyAllianceRoom)) << "no way out while the donation waits";

    // An answer to the screen's reload in between changes nothing of it.
    w.answer("getMyAllianceInfo.php", info(100000, 1));
    w.run(2);
    EXPECT_TRUE(w.game().exists<obj_request_donate>());
    // Answered by handle, since the screen's own requests go out alongside this one.
    w.http.answer(sent->handle, "1");
    w.run(3);
    // The gold is taken only now, on the answer, and not when the request was sent. The upload
    // object then carries the new amount to the server.
    EXPECT_EQ(gs().money, 43000);
    EXPECT_EQ(w.boxes().back(), obj_request_donate::kDonated);
    EXPECT_TRUE(w.game().exists<obj_send_and_save>());
    EXPECT_FALSE(w.game().exists<obj_request_donate>());
}

TEST(Donation, AnyOtherAnswerOrNoneChangesNoGold) {
    // Only the exact text "1" counts, so " 1" with its blank is refused. "fail" and "late" are not
    // replies but pick a branch: a failed transport, and an answer that comes after the request
    // has given up.
    for (const char* reply : {" 1", "0", "", "fail", "late"}) {
        MyAlliance w(info(100000, 1));
        w.tap(w.game().first<obj_donateGold>());
        w.run(2);
        w.pick_and_yes(2);
        w.run(2);
        const eng::FakeRequest* sent = w.http.last_to("donateGold.php");
        ASSERT_NE(sent, nullptr);
        const std::string r = reply;
        if (r == "late") {
            // After 215 frames without an answer the request removes itself and releases the lock.
            // The "1" that follows finds nothing waiting for it, so it takes no gold and shows no
            // notice.
            w.run(215);
            EXPECT_FALSE(w.game().exists<obj_request_donate>());
            EXPECT_EQ(gs().question_exist, 0);
            w.http.answer(sent->handle, "1");
            w.run(3);
            EXPECT_TRUE(w.boxes().empty());
        } else {
            if (r == "fail")
                w.http.fail(sent->handle);
            else
                w.http.answer(sent->handle, reply);
            w.run(3);
            ASSERT_FALSE(w.boxes().empty());
            EXPECT_EQ(w.boxes().back(), obj_request_donate::kFailed) << reply;
            EXPECT_EQ(gs().question_exist, 0);
        }
        EXPECT_EQ(gs().money, 50000) << reply;
    }
}

TEST(Donation, NothingIsSentForZero) {
    MyAlliance w(info(100000, 1));
    w.tap(w.game().first<obj_donateGold>());
    w.run(2);
    w.pick_and_yes(0);
    // Saying YES to zero still has to release the lock, or the screen could no longer be left or
    // reloaded.
    w.run(5);
    EXPECT_EQ(w.http.count_to("donateGold.php"), 0);
    EXPECT_EQ(gs().question_exist, 0);
}

TEST(Withdrawal, ShowsTheServersMessageAndKeepsTheDevicesGold) {
    struct Case {
        const char* reply;  // nullptr: failed transport
        const char* box;    // nullptr: none
    };
    // The answer has to be JSON here, so the "1" that confirms a donation is a failure. An OK with
    // an empty message ends the request as well, only without a notice.
    const Case cases[] = {
        {"{\"resp\":\"OK\",\"msg\":\"You received 8000 Gold (20% penalty).\"}",
         "You received 8000 Gold (20% penalty)."},
        {"{\"resp\":\"OK\",\"msg\":\"\"}", nullptr},
        {"{\"resp\":\"NOK\"}", obj_request_withdraw::kFailed},
        {"1", obj_request_withdraw::kFailed},
        {nullptr, obj_request_withdraw::kFailed},
    };
    for (const Case& c : cases) {
        MyAlliance w(info(150000, 1));
        w.tap(w.game().first<obj_withdrawGold>());
        w.run(2);
        EXPECT_EQ(gs().q, kind::withdraw);
        w.pick_and_yes(10);
        w.run(2);
        const eng::FakeRequest* sent = w.http.last_to("withdrawGold.php");
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->field("gold"), "10000");
        if (c.reply)
            w.http.answer(sent->handle, c.reply);
        else
            w.http.fail(sent->handle);
        w.run(3);
        if (c.box) {
            ASSERT_FALSE(w.boxes().empty());
            EXPECT_EQ(w.boxes().back(), c.box);
        } else {
            EXPECT_TRUE(w.boxes().empty());
        }
        // Even when the message speaks of 8000 gold received, the device's amount stays as it was
        // and nothing is uploaded.
        EXPECT_EQ(gs().money, 50000);
        EXPECT_FALSE(w.game().exists<obj_request_withdraw>());
        EXPECT_EQ(gs().question_exist, 0);
        EXPECT_FALSE(w.game().exists<obj_send_and_save>()) << "a withdrawal uploads nothing";
    }
}

TEST(MemberPlace, TheButtonFollowsTheTreasuryAndTheServerDecides) {
    struct Case {
        long long treasury;
        int places_minus_one;
        int frame;
    };
    // Frame 1 is affordable and 0 is not. A treasury equal to the cost is enough: 500000 buys at a
    // count of 1, while 499999 is one short. A count of 0 costs nothing, so even an empty treasury
    // can pay.
    for (const Case& c : {Case{0, 0, 1}, Case{500000, 1, 1}, Case{499999, 1, 0}, Case{2000000, 2, 1}}) {
        MyAlliance w(info(c.treasury, c.places_minus_one));
        obj_new_place* b = w.game().first<obj_new_place>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->required_gold, 500000LL * c.places_minus_one * c.places_minus_one);
        EXPECT_EQ(int(b->image_index), c.frame) << c.treasury;
    }

    struct Answer {
        const char* reply;
        const char* box;
    };
    // "1" is a purchase, "2" a refusal because the player does not lead the alliance, and "0" a
    // failure.
    for (const Answer& a : {Answer{"1", obj_new_place::kBought}, Answer{"2", obj_new_place::kNotLeader},
                            Answer{"0", obj_new_place::kFailed}}) {
        MyAlliance w(info(600000, 1));
        w.tap(w.game().first<obj_new_place>());
        w.run(2);
        obj_q* d = w.game().first<obj_q>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(gs().q, kind::researchAlliancePlace);
        // The dialog carries the price as text, and the same figure goes out in the request's gold
        // field.
        EXPECT_EQ(d->arg1, "500000");
        w.run(10);
        w.tap(w.game().first<obj_yes>());
        w.run(5);
        const eng::FakeRequest* sent = w.http.last_to("researchAlliancePlace.php");
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->field("gold"), "500000");
        EXPECT_EQ(gs().question_exist, 0) << "the purchase holds no lock";
        // A donation dialog opened meanwhile is closed by the answer.
        w.tap(w.game().first<obj_donateGold>());
        // As the purchase holds no lock, the Donate button still opens its dialog while the answer
        // is awaited.
        w.run(9);
        ASSERT_TRUE(w.game().exists<obj_q>());
        w.http.answer(sent->handle, a.reply);
        w.run(8);
        EXPECT_EQ(w.boxes().back(), a.box);
        EXPECT_FALSE(w.game().exists<obj_q>());
        const bool bought = std::string(a.reply) == "1";
        // The button goes away only after a purchase, since its price is then out of date. After a
        // refusal or a failure it stays for another try.
        EXPECT_EQ(w.game().exists<obj_new_place>(), !bought);
        if (bought) {
            // Long enough for the next reload to go out, whose answer brings the button back with
            // a count of 2: 500000 * 2 * 2 = 2000000.
            w.run(120);
            w.reply(info(100000, 2));
            ASSERT_TRUE(w.game().exists<obj_new_place>()) << "back with the next answer";
            EXPECT_EQ(w.game().first<obj_new_place>()->required_gold, 2000000);
        }
    }
}

}  // namespace
