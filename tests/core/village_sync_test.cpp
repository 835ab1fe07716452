// The village upload and download, the score, the usage ping and the address echo.
#include "core/village_sync.hpp"

#include <gtest/gtest.h>

#include "core/assets_ids.hpp"
#include "core/device_key.hpp"
#include "core/game_state.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_id_address.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "core_world.hpp"
#include "protocol/json.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_txt.hpp"

namespace {

using namespace kv;
using kvtest::CoreWorld;

// Exercises the exchange of village data with the server through a fake HTTP client, counting
// frames to pin down when each request is repeated. An upload object posts the current game state
// until the server acknowledges it, and a download object asks until a readable answer has been
// written into the game state. While they wait, both hold the lock gs().question_exist, which is
// released once the answer is accepted. Replies take effect in the next frame that runs, so most
// waits are one frame longer than the delay they test. The score, the usage ping and the address
// echo are checked by the fields they send or the state they leave.
constexpr const char* kOk = R"({"resp":"OK"})";

// Each test gets a new world with a player id but no name. The score needs both, so a test that
// expects a score post has to set gs().name itself.
struct Sync : ::testing::Test {
    CoreWorld w{false};
    void SetUp() override {
        w.start();
        gs().PlayerId = "5KV20240101000000";
    }
    // Finds the newest request whose address contains the given part. "sendVillage" therefore
    // matches the upload of any village, while "sendVillage1Info.php" matches only the main one.
    const eng::FakeRequest* last(const std::string& part) { return w.http.last_to(part); }
    int count(const std::string& part) { return w.http.count_to(part); }
};

// ---- upload

TEST_F(Sync, UploadRetriesWithTheStateOfThatMomentUntilAcknowledged) {
    gs().name = "Korv";
    gs().experience = 42.5;
    w.game().create<obj_send_and_save>(0, 0);
    EXPECT_EQ(gs().question_exist, 1);
    // Creating the object posts at once, without a frame having run.
    ASSERT_EQ(count("sendVillage1Info.php"), 1);
    EXPECT_EQ(count("addscore.php"), 1);

    w.http.answer(last("sendVillage1Info.php")->handle, "<html>Internal error</html>");
    w.run(1);
    gs().money = 1234;
    // The bad reply arrived in the frame before, which started a 60-frame wait. After 59 more
    // frames nothing may have been sent, and the next one posts.
    w.run(59);
    EXPECT_EQ(count("sendVillage1Info.php"), 1);
    w.run(1);
    ASSERT_EQ(count("sendVillage1Info.php"), 2);
    // The money was changed during the wait, so 1234 in the second post proves that the body is
    // built anew for each try and not stored from the first.
    EXPECT_EQ(last("sendVillage1Info.php")->field("gold"), "1234");
    EXPECT_EQ(count("addscore.php"), 2);
    EXPECT_EQ(gs().question_exist, 1);

    // A failed transport is retried the same way.
    w.http.fail(last("sendVillage1Info.php")->handle);
    // One frame for the failure to arrive and 60 for the wait.
    w.run(61);
    ASSERT_EQ(count("sendVillage1Info.php"), 3);

    // Further keys beside "resp" must not spoil the acknowledgement.
    w.http.answer(last("sendVillage1Info.php")->handle, R"({"resp":"OK","saved":1})");
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_send_and_save>());
    EXPECT_FALSE(w.game().exists<obj_waiting>());
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(w.settings.get("Experience"), "42.5");
    // Longer than both the 60-frame retry and the 300-frame repeat after a lost reply, so a timer
    // left running would show up as a fourth post.
    w.run(400);
    EXPECT_EQ(count("sendVillage1Info.php"), 3);
}

// The village number becomes part of the file name, and the empty string of the main village
// stands for 1. Arrows belong to the main village and are left out of the body here.
TEST_F(Sync, UploadOfAColonisedVillageGoesToItsOwnEndpoint) {
    gs().village = "3";
    w.game().create<obj_send_and_save>(0, 0);
    const eng::FakeRequest* r = last("sendVillage");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->url.find("/Korvandel/Player/sendVillage3Info.php"), std::string::npos);
    EXPECT_EQ(r->body.find("arrows="), std::string::npos);
    EXPECT_EQ(count("addscore.php"), 0);  // no warrior name
}

TEST_F(Sync, TwoUploadsAndOneAcknowledgementClearTheLockForBoth) {
    w.game().create<obj_send_and_save>(0, 0);
    // The handle has to be taken before the second upload is created, because last() returns the
    // newest match.
    int ha = last("sendVillage1Info.php")->handle;
    auto* b = w.game().create<obj_send_and_save>(0, 0);
    int hb = last("sendVillage1Info.php")->handle;
    EXPECT_EQ(w.game().count<obj_waiting>(), 2);

    w.http.answer(ha, kOk);
    w.http.answer(hb, "IOException");
    // Both replies arrive in this one frame. The acknowledgement of the first removes the
    // indicators of both and clears the shared lock, although the second upload is still
    // unfinished.
    w.run(1);
    EXPECT_EQ(w.game().count<obj_send_and_save>(), 1);
    EXPECT_EQ(w.game().first<obj_send_and_save>(), b);
    EXPECT_EQ(w.game().count<obj_waiting>(), 0);
    EXPECT_EQ(gs().question_exist, 0);
    // The second one keeps trying on its own.
    w.run(60);
    // Two first posts and one retry by the upload that was not acknowledged.
    EXPECT_EQ(count("sendVillage1Info.php"), 3);
}

TEST_F(Sync, UploadWithALostReplyPostsAgainAndOnlyTheLatestReplyCounts) {
    w.game().create<obj_send_and_save>(0, 0);
    int first = last("sendVillage1Info.php")->handle;
    // Holding keeps the reply from being delivered, so the upload sees neither an answer nor a
    // failure and has only its 300-frame repeat to fall back on.
    w.http.hold(first);
    w.http.answer(first, kOk);
    w.run(299);
    EXPECT_EQ(count("sendVillage1Info.php"), 1);
    w.run(1);
    ASSERT_EQ(count("sendVillage1Info.php"), 2);
    int second = last("sendVillage1Info.php")->handle;

    // The older acknowledgement arrives after all: it is not the latest request's.
    w.http.release(first);
    w.run(2);
    // Accepting the old reply would end the upload while a newer post, perhaps with newer state,
    // is still open.
    EXPECT_TRUE(w.game().exists<obj_send_and_save>());
    EXPECT_EQ(gs().question_exist, 1);

    w.http.answer(second, kOk);
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_send_and_save>());
    EXPECT_EQ(gs().question_exist, 0);
}

TEST_F(Sync, AnErrorStatusIsNeverTakenForAnAnswer) {
    // A proxy's error page may carry what looks like an answer; its status says it is none.
    w.game().create<obj_send_and_save>(0, 0);
    // The body alone would be a valid acknowledgement, so only the status 502 can make the upload
    // go on.
    w.http.answer(last("sendVillage1Info.php")->handle, kOk, 502);
    w.run(1);
    EXPECT_TRUE(w.game().exists<obj_send_and_save>());
    EXPECT_EQ(gs().question_exist, 1);
    w.run(60);
    EXPECT_EQ(count("sendVillage1Info.php"), 2);

    w.game().create<obj_get_village_info>(0, 0);
    w.http.answer(last("getPlayerVillage.php")->handle, R"({"resp":"OK","gold":"9999"})", 500);
    w.run(1);
    // 2000 is the starting amount. The 9999 in the body must not reach the game state when the
    // status is 500.
    EXPECT_EQ(gs().money, 2000);
    EXPECT_TRUE(w.game().exists<obj_get_village_info>());
    EXPECT_EQ(count("getPlayerVillage.php"), 1);  // only the 210-frame repeat asks again
}

// A score is posted only when both the name and the player id are filled in, whether or not a
// village is uploaded in the same call.
TEST_F(Sync, ScoreNeedsANameAndAnId) {
    struct Case {
        std::string name, pid;
        int scores;
    };
    const Case cases[] = {{"Korv", "p1", 1}, {"", "p1", 0}, {"Korv", "", 0}};
    for (const auto& c : cases) {
        // Forgets the requests of the previous case so that each count starts from 0.
        w.http.clear();
        gs().name = c.name;
        gs().PlayerId = c.pid;
        gs().military_points = 310;
        // Nothing is uploaded for a village that does not exist, but the score still goes.
        save_send_player_info("7");
        EXPECT_EQ(count("sendVillage"), 0);
        EXPECT_EQ(count("addscore.php"), c.scores) << c.name << "/" << c.pid;
        if (c.scores) {
            const eng::FakeRequest* s = last("addscore.php");
            // The name is sent twice, as base64 in "name" and as plain text in "realname".
            EXPECT_EQ(s->field("name"), "S29ydg==");
            EXPECT_EQ(s->field("realname"), "Korv");
            EXPECT_EQ(s->field("score"), "310");
            EXPECT_EQ(s->field("playerid"), "p1");
        }
    }
}

// ---- download

TEST(VillageReply, KeysWrittenByVillage) {
    // These cases call apply_village_reply directly, with no world or requests around it. Each one
    // carries its own check of the resulting state.
    struct Case {
        const char* what;
        std::string village, reply;
        std::function<void(const GameState&)> check;
    };
    const Case cases[] = {
        {"every key, main village", "",
         R"({"resp":"OK","name":"Korv","arrows":"150","shield":"100","bow":"2","pop":"340","score":"77",)"
         R"("gold":"5100","sp":"14","goldmine":"900","towerlevel":"3","wall":"1","pitch":"4","house":"5",)"
         R"("x":"1200","y":"3400","villages":"2","allianceId":"3","level":"8","dr":"2","upkeep":"0"})",
         [](const GameState& s) {
             EXPECT_EQ(s.name, "Korv");
             // Several keys do not match the field they fill: "arrows" goes to arrow_left while
             // "bow" goes to arrow, "score" to military_points, "goldmine" to goldtime and "sp" to
             // recruit_spearman. Mixing up the first two would still compile and run.
             EXPECT_EQ(s.arrow_left, 150);
             EXPECT_EQ(s.shield, 100);
             EXPECT_EQ(s.arrow, 2);
             EXPECT_EQ(s.population, 340);
             EXPECT_EQ(s.military_points, 77);
             EXPECT_EQ(s.money, 5100);
             EXPECT_EQ(s.recruit_spearman, 14);
             EXPECT_EQ(s.goldtime, 900);
             EXPECT_EQ(s.TowerLevel, 3);
             EXPECT_EQ(s.wall, 1);
             EXPECT_EQ(s.pitch, 4);
             EXPECT_EQ(s.house, 5);
             EXPECT_EQ(s.X, 1200);
             EXPECT_EQ(s.Y, 3400);
             EXPECT_EQ(s.villages, 2);
             EXPECT_EQ(s.allianceID, 3);
             EXPECT_EQ(s.lvl, 8);
             EXPECT_EQ(s.DR, 2);
         }},
        {"only resp: the defaults stay but level and dr fall to 0", "", R"({"resp":"OK"})",
         [](const GameState& s) {
             EXPECT_EQ(s.money, 2000);
             EXPECT_EQ(s.population, 100);
             EXPECT_EQ(s.name, "Lord1");
             // The loop sets the level to 5 and DR to 3 beforehand, so a 0 here shows that a
             // missing "level" or "dr" is read as 0. The other missing keys leave their fields as
             // they were.
             EXPECT_EQ(s.lvl, 0);
             EXPECT_EQ(s.DR, 0);
             EXPECT_EQ(s.allianceID, -1);
         }},
        {"numbers as JSON numbers, population below 0", "", R"({"resp":"OK","pop":-5,"gold":12,"level":-1})",
         [](const GameState& s) {
             // A negative population is raised to 0, but a negative level is taken as it stands.
             EXPECT_EQ(s.population, 0);
             EXPECT_EQ(s.money, 12);
             EXPECT_EQ(s.lvl, -1);
         }},
        {"village 2 keeps the main village's keys", "2",
         R"({"resp":"OK","name":"Other","arrows":"1","shield":"1","bow":"9","gold":"700","level":"3"})",
         [](const GameState& s) {
             // Name, arrows, shield and bow belong to the main village, so a reply for village 2
             // must not overwrite them. Gold and level are still written.
             EXPECT_EQ(s.name, "Lord1");
             EXPECT_EQ(s.arrow_left, 200);
             EXPECT_EQ(s.shield, 60);
             EXPECT_EQ(s.arrow, 1);
             EXPECT_EQ(s.money, 700);
             EXPECT_EQ(s.lvl, 3);
         }},
    };
    for (const auto& c : cases) {
        // The game state is global, so it is reset before the values of the case are set. In the
        // other order they would be lost.
        reset_game_state();
        gs().name = "Lord1";
        gs().village = c.village;
        gs().lvl = 5;
        gs().DR = 3;
        auto m = proto::json_decode(c.reply);
        ASSERT_TRUE(m) << c.what;
        // Starts at -1, so the 0 expected below must have been written by the call, also for a
        // reply without "upkeep".
        long long upkeep = -1;
        ASSERT_TRUE(apply_village_reply(*m, &upkeep)) << c.what;
        EXPECT_EQ(upkeep, 0) << c.what;
        // The checks run inside the lambdas, so without this trace a failure would not say which
        // case it belongs to.
        SCOPED_TRACE(c.what);
        c.check(gs());
    }
}

// "gold" reads well and stands before the bad "pop", yet the money stays at 2000. All numbers must
// therefore be read before the first one is written, or a bad reply would leave a half-updated
// village. The second argument may be null when the upkeep is not wanted.
TEST(VillageReply, ANumberThatDoesNotReadChangesNothing) {
    reset_game_state();
    auto m = proto::json_decode(R"({"resp":"OK","gold":"777","pop":"lots"})");
    ASSERT_TRUE(m);
    EXPECT_FALSE(apply_village_reply(*m, nullptr));
    EXPECT_EQ(gs().money, 2000);
    EXPECT_EQ(gs().lvl, -2);
}

TEST_F(Sync, DownloadRepeatsUntilAnsweredAndAppliesTheAnswerOnce) {
    gs().goldtime = -1;
    // Creating the page starts the download by itself. The goldtime of -1 set before it is what
    // goes out as "collect".
    auto* page = w.game().create<obj_GoToBattle>(0, 0);
    ASSERT_TRUE(w.game().exists<obj_get_village_info>());
    ASSERT_EQ(count("getPlayerVillage.php"), 1);
    EXPECT_EQ(last("getPlayerVillage.php")->field("collect"), "-1");
    EXPECT_EQ(gs().question_exist, 1);

    // A failed transport is only covered by the 210-frame repeat.
    w.http.fail(last("getPlayerVillage.php")->handle);
    w.run(209);
    EXPECT_EQ(count("getPlayerVillage.php"), 1);
    w.run(1);
    ASSERT_EQ(count("getPlayerVillage.php"), 2);

    // Not JSON: again at once and again 30 frames later.
    w.http.answer(last("getPlayerVillage.php")->handle, "IOException");
    // This frame delivers the bad reply and posts again at once. It also starts a 30-frame wait
    // for another try, which a good answer has to call off.
    w.run(1);
    ASSERT_EQ(count("getPlayerVillage.php"), 3);

    // The answer comes before the 30 frames are out: nothing more is asked, it is applied once.
    gs().goldtime = 0;
    w.http.answer(last("getPlayerVillage.php")->handle, R"({"resp":"OK","gold":"2600","level":"4"})");
    w.run(1);
    EXPECT_EQ(gs().money, 2600);
    EXPECT_EQ(gs().lvl, 4);
    EXPECT_FALSE(w.game().exists<obj_waiting>());
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(page->timer(3), 1);  // the main page builds its buttons next frame
    // A marker value: if the answer were applied a second time, the money would jump back to 2600.
    gs().money = 50;
    // Covers what is left of the 30-frame wait as well as a full 210-frame repeat, so neither may
    // post again after the answer.
    w.run(300);
    EXPECT_EQ(count("getPlayerVillage.php"), 3);
    EXPECT_EQ(gs().money, 50);
    EXPECT_FALSE(w.game().exists<obj_get_village_info>());  // gone 60 frames after the answer
}

TEST_F(Sync, TheDownloadsLedgerNumberGoesBackWithTheRequestsThatFollow) {
    // The key is set up first because the header is checked below on a request that carries it.
    setup_device_key();
    gs().name = "Korv";
    save_send_player_info("");
    // Without a download there is no number yet, and the header is left out instead of being sent
    // empty or as 0.
    EXPECT_EQ(last("sendVillage1Info.php")->headers.count(kLedgerHeader), 0u);
    // Runs one whole download: it creates the object, answers its request and lets one frame
    // deliver the reply.
    auto download = [&](const std::string& reply) {
        w.game().create<obj_get_village_info>(0, 0);
        w.http.answer(last("getPlayerVillage.php")->handle, reply);
        w.run(1);
    };
    download(R"({"resp":"OK","gold":2600,"lg":42})");
    save_send_player_info("");
    const eng::FakeRequest* up = last("sendVillage1Info.php");
    ASSERT_TRUE(up->with_key);
    EXPECT_EQ(up->headers.at(kLedgerHeader), "42");
    EXPECT_EQ(last("addscore.php")->headers.at(kLedgerHeader), "42");
    // A number that does not read keeps the last good one.
    download(R"({"resp":"OK","gold":2600,"lg":"x"})");
    download(R"({"resp":"OK","gold":2600,"lg":-3})");
    save_send_player_info("");
    EXPECT_EQ(last("sendVillage1Info.php")->headers.at(kLedgerHeader), "42");
    // After two refused numbers a good one must still be taken, so a refusal may not block later
    // updates.
    download(R"({"resp":"OK","gold":2600,"lg":43})");
    save_send_player_info("");
    EXPECT_EQ(last("sendVillage1Info.php")->headers.at(kLedgerHeader), "43");
}

// A reply that is valid JSON but holds an unreadable number is not asked for again at once, unlike
// one that is not JSON. The next post comes after 31 frames, one to deliver the reply and 30 to
// wait.
TEST_F(Sync, DownloadRefusedIsAskedAgainAfterThirtyFrames) {
    gs().village = "2";
    w.game().create<obj_get_village_info>(0, 0);
    EXPECT_EQ(last("getPlayerVillage.php")->field("pvn"), "2");
    w.http.answer(last("getPlayerVillage.php")->handle, R"({"resp":"OK","gold":"x1"})");
    w.run(30);
    EXPECT_EQ(count("getPlayerVillage.php"), 1);
    w.run(1);
    EXPECT_EQ(count("getPlayerVillage.php"), 2);
    EXPECT_EQ(gs().money, 2000);
    // The lock stays set because the download is not finished, so the player cannot act on old
    // data.
    EXPECT_EQ(gs().question_exist, 1);
}

// The chest needs the main background, a level above 5 and a "dr" other than 0. Level 6 with dr 2
// shows it and level 5 does not. Level 9 without "dr" does not either, because the missing key
// counts as 0.
TEST_F(Sync, DownloadPutsUpTheChestOnlyOnTheMainPage) {
    struct Case {
        int background;
        std::string reply;
        bool chest;
    };
    const Case cases[] = {
        {1, R"({"resp":"OK","level":"6","dr":"2"})", true},
        {1, R"({"resp":"OK","level":"5","dr":"2"})", false},
        {1, R"({"resp":"OK","level":"9"})", false},
        {2, R"({"resp":"OK","level":"9","dr":"1"})", false},
    };
    for (const auto& c : cases) {
        // Clears the chest of the case before, which would otherwise make the next check pass or
        // fail for the wrong reason.
        for (auto* ch : w.game().all<obj_chest>()) ch->destroy();
        set_room_background(1);
        if (c.background != 1) w.game().background(0).image = -1;
        w.game().create<obj_get_village_info>(0, 0);
        w.http.answer(last("getPlayerVillage.php")->handle, c.reply);
        w.run(1);
        EXPECT_EQ(w.game().exists<obj_chest>(), c.chest) << c.reply;
        if (c.chest) {
            EXPECT_EQ(w.game().first<obj_chest>()->x, 320);
            EXPECT_EQ(w.game().first<obj_chest>()->y, 240);
        }
    }
}

TEST_F(Sync, UpkeepNoticeRisesAboveTheStoryTextForSixtyFrames) {
    auto* txt = w.game().create<obj_txt>(320, 430);
    auto notice = [&]() -> const eng::DrawCmd* {
        // rfind with position 0 can match only at the start of the string, so this is a test for
        // the prefix.
        for (const eng::DrawCmd* c : w.world.texts())
            if (c->text.rfind("(Upkeep:", 0) == 0) return c;
        return nullptr;
    };
    w.game().create<obj_get_village_info>(0, 0);
    w.http.answer(last("getPlayerVillage.php")->handle, R"({"resp":"OK","upkeep":"720"})");
    w.run(1);
    EXPECT_EQ(txt->timer(1), 6);
    const eng::DrawCmd* n = notice();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text, "(Upkeep:720)");
    EXPECT_EQ(n->colour, eng::c_red);
    EXPECT_EQ(n->x, 320);
    double first_y = n->y;
    // 80 above the text at 430, plus 22 for the first drawn step: 430 - 80 + 22 = 372.
    EXPECT_NEAR(first_y, 430 - 80 + 55 * 0.4, 1e-9);
    ASSERT_EQ(w.world.sprites("spr_one_gold").size(), 1u);
    EXPECT_EQ(w.world.sprites("spr_one_gold")[0]->alpha, 1.0);
    w.run(5);
    ASSERT_NE(notice(), nullptr);
    // Five frames lift the notice by 2.75, which is 0.55 a frame.
    EXPECT_NEAR(notice()->y, first_y - 2.75, 1e-9);
    // Together with the six frames already run this makes 60, the last one in which the notice is
    // drawn.
    w.run(54);
    ASSERT_NE(notice(), nullptr);
    w.run(1);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_FALSE(w.game().exists<obj_get_village_info>());

    // An upkeep of 0 and a missing one are treated alike: nothing is shown.
    for (std::string reply : {R"({"resp":"OK","upkeep":"0"})", R"({"resp":"OK"})"}) {
        w.game().create<obj_get_village_info>(0, 0);
        w.http.answer(last("getPlayerVillage.php")->handle, reply);
        w.run(2);
        EXPECT_EQ(notice(), nullptr) << reply;
    }
}

// ---- usage ping and address echo

TEST_F(Sync, UsagePingNamesThePlatformAndOneFlag) {
    gs().name = "Korv";
    gs().task = 4;
    blackbox(0, 0, 0, 1, 0, 0, 0, 0);
    // The whole body is compared, so the order of the fields is fixed as well. The fourth argument
    // sets "map", and the task and the player id go out as "quest" and "pid".
    EXPECT_EQ(last("pBlackbox.php")->body,
              "name=Korv&platform=Windows&quest=4&pid=5KV20240101000000&pranking=0&aftervid=0&befvid=0&map=1&"
              "inbox=0&info=0&battles=0&gotov=0&hash=kvgat3watch");
    w.os.set_kind(eng::OsKind::Phone);
    blackbox(1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(last("pBlackbox.php")->field("platform"), "Android");
    EXPECT_EQ(last("pBlackbox.php")->field("pranking"), "1");
}

// The reply is trimmed and kept only if it reads as an IPv4 or IPv6 address. A web page leaves the
// old address in place but still ends the object, while a failed transport leaves the object
// standing.
TEST_F(Sync, AddressEchoKeepsOnlyAnAddress) {
    struct Case {
        std::string reply;
        bool fail;
        std::string ip;
        bool gone;
    };
    const Case cases[] = {
        {"198.51.100.7\n", false, "198.51.100.7", true},
        {"2001:db8::7", false, "2001:db8::7", true},
        {"<html>Service unavailable</html>", false, "203.0.113.1", true},
        {"", true, "203.0.113.1", false},
    };
    // With a key available, the check that the request goes without it means something: the echo
    // address is not the game server and must not receive the key.
    setup_device_key();
    for (const auto& c : cases) {
        gs().ipaddress = "203.0.113.1";
        w.game().create<obj_id_address>(0, 0);
        const eng::FakeRequest* r = w.http.last();
        EXPECT_EQ(r->method, "GET");
        EXPECT_EQ(r->url, cfg().ip_echo);
        EXPECT_FALSE(r->with_key);
        if (c.fail)
            w.http.fail(r->handle);
        else
            w.http.answer(r->handle, c.reply);
        w.run(1);
        EXPECT_EQ(gs().ipaddress, c.ip) << c.reply;
        EXPECT_EQ(!w.game().exists<obj_id_address>(), c.gone) << c.reply;
        // The failed case leaves its object alive, so it is removed here before another case could
        // count it.
        for (auto* e : w.game().all<obj_id_address>()) e->destroy();
    }
}

}  // namespace
