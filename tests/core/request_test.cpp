/*
 * Pins the exact text of paths, URLs and form bodies that go to the server, and the way replies
 * are sorted. The fixture fills the shared game state and configuration with known values before
 * each test; the upload builders read those globals, while request_body also takes the pairs it is
 * handed. Comparisons cover the order of pairs, not just their content. The ReplyKinds tests need
 * no fixture, since they pass the reply or its text straight in.
 */
#include <gtest/gtest.h>

#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "core/server_request.hpp"
#include "core/village_sync.hpp"
#include "protocol/base64.hpp"
#include "protocol/form.hpp"

namespace {

using namespace kv;

class RequestBodies : public ::testing::Test {
  protected:
    // Both globals outlive a single test, so they are put back to defaults before the known values
    // go in. Without that, the emptied name of one test would still be there in the next.
    void SetUp() override {
        cfg() = ClientConfig{};
        reset_game_state();
        GameState& s = gs();
        s.name = "Ann Lee";
        s.PlayerId = "42KV20240131120000";
        s.money = 2150;
        s.population = 340;
        s.recruit_spearman = 12;
        s.wall = 2;
        s.TowerLevel = 3;
        s.lvl = 7;
        s.ipaddress = "203.0.113.9";
        s.house = 4;
        s.pitch = 1;
        s.arrow_left = 150;
        s.shield = 100;
        s.arrow = 2;
    }
};

TEST_F(RequestBodies, UploadByVillage) {
    struct Case {
        std::string village, path, body;
    };
    const std::string head = "name=Ann+Lee&pid=42KV20240131120000&gold=2150&";
    const std::string tail = "vers=1.1..94&ip=203.0.113.9&house=4&pitch=1&hash=kvgat3watch";
    // The village number becomes part of the key names: "3" gives pop3, sp3, w3, t3 and level3.
    // The empty string means village 1, and only that body carries arrows, shield and bow, placed
    // after the hash. Here arrow_left is sent as arrows and arrow as bow. "1" is no synonym for
    // the empty string: like "5" it yields an empty path and body.
    const Case cases[] = {
        {"", "Player/sendVillage1Info.php",
         head + "pop1=340&sp1=12&w1=2&t1=3&level1=7&" + tail + "&arrows=150&shield=100&bow=2"},
        {"2", "Player/sendVillage2Info.php", head + "pop2=340&sp2=12&w2=2&t2=3&level2=7&" + tail},
        {"3", "Player/sendVillage3Info.php", head + "pop3=340&sp3=12&w3=2&t3=3&level3=7&" + tail},
        {"4", "Player/sendVillage4Info.php", head + "pop4=340&sp4=12&w4=2&t4=3&level4=7&" + tail},
        {"1", "", ""},
        {"5", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upload_path(c.village), c.path) << c.village;
        EXPECT_EQ(upload_body(c.village), c.body) << c.village;
    }
}

TEST_F(RequestBodies, EmptyNameAndIdAreSentEmptyAndValuesCannotAddPairs) {
    gs().name = "";
    gs().PlayerId = "";
    gs().lvl = -2;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(upload_body("3").rfind("name=&pid=&gold=2150&", 0), 0u);
    EXPECT_NE(upload_body("3").find("&level3=-2&"), std::string::npos);

    gs().name = "a&gold=9=x";
    std::string body = upload_body("");
    EXPECT_EQ(body.rfind("name=a%26gold%3D9%3Dx&pid=", 0), 0u);
    EXPECT_EQ(proto::parse_form(body)["gold"], "2150");
}

TEST_F(RequestBodies, ScoreSendsTheNameInBase64EncodedOnce) {
    const std::string name = "Zo\xC3\xAB?>";  // Base64 of this holds "+", "/" and "="
    std::string b64 = proto::base64_encode(name);
    // The six bytes encode to Wm/Dqz8+. Without such characters url_encode would change nothing,
    // and a missing or doubled encoding would go unnoticed.
    ASSERT_NE(b64.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(request_body("addscore.php",
                           {{"name", b64}, {"score", "77"}, {"playerid", "p1"}, {"realname", name}}),
              "name=" + proto::url_encode(b64) + "&score=77&playerid=p1&realname=" + proto::url_encode(name) +
                  "&hash=kvgat3watch");
    EXPECT_EQ(proto::base64_decode(proto::url_decode(proto::url_encode(b64))), name);
}

TEST_F(RequestBodies, DownloadAndPingInWireOrder) {
    gs().goldtime = -1;
    EXPECT_EQ(request_body("Player/getPlayerVillage.php", {{"pid", "p1"}, {"pvn", "2"}, {"collect", "-1"}}),
              "pid=p1&pvn=2&collect=-1&hash=kvgat3watch");
    EXPECT_EQ(request_url("Player/getPlayerVillage.php"),
              "http://127.0.0.1:8642/Korvandel/Player/getPlayerVillage.php");
    // The path is joined as given: its own leading slash is kept, which is where the double slash
    // comes from.
    EXPECT_EQ(request_url("/Player/getupdateid.php"),
              "http://127.0.0.1:8642/Korvandel//Player/getupdateid.php");
}

TEST(ReplyKinds, Classification) {
    struct Case {
        std::string text;
        bool no_connection;
        JsonReply json;
    };
    // The mark is "resp":"OK" with both quotes, so OKAY and NOK miss it and count as NotJson.
    // NotOk means the mark was found but the text did not decode. The no-connection test wants the
    // exact word: one trailing blank makes it an ordinary reply.
    const Case cases[] = {
        {"", true, JsonReply::NotJson},
        {"IOException", true, JsonReply::NotJson},
        {"IOException ", false, JsonReply::NotJson},
        {"1", false, JsonReply::NotJson},
        {R"({"resp":"OK","gold":"5"})", false, JsonReply::Ok},
        // A blank after the colon fails the mark, although the text would decode.
        {R"({"resp": "OK","gold":"5"})", false, JsonReply::NotJson},
        {R"({"resp":"NOK"})", false, JsonReply::NotJson},
        // The mark may stand after other text; the whole text must then decode.
        {R"(<b>x</b>{"resp":"OK"})", false, JsonReply::NotOk},
        {R"({"resp":"OK")", false, JsonReply::NotOk},
        {R"({"resp":"OKAY"})", false, JsonReply::NotJson},
        {"<html>{\"resp\":\"OK\"}</html>", false, JsonReply::NotOk},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_no_connection(c.text), c.no_connection) << c.text;
        EXPECT_EQ(read_json_reply(c.text).kind, c.json) << c.text;
    }
}

TEST(ReplyKinds, HandleMatchesOnlyItsOwnCompletedReply) {
    RequestHandle h;
    // A fresh handle matches nothing, not even a reply numbered 0, because set is still false.
    EXPECT_FALSE(h.is(eng::HttpReply{0, 0, 200, "x"}));
    h.id = 7;
    h.set = true;
    EXPECT_TRUE(h.ok(eng::HttpReply{7, 0, 200, "x"}));
    EXPECT_TRUE(h.is(eng::HttpReply{7, 5, 0, ""}));
    EXPECT_FALSE(h.ok(eng::HttpReply{7, 5, 0, ""}));
    EXPECT_FALSE(h.is(eng::HttpReply{8, 0, 200, "x"}));
}

}  // namespace
