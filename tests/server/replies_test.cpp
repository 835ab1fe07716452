// The exact bytes each endpoint answers, and the refusal of every endpoint whose rules are not built.
#include <fstream>

#include "server_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

// The two versions set the bounds that StartUpLookups tests from both sides. The public address
// ends in a slash on purpose of that test: the reply must come without it.
class Replies : public ServerTest {
    void configure(kvs::ServerConfig& c) override {
        c.version_current = "1.1..94";
        c.version_minimum = "1.1..90";
        c.public_url = "http://game.example:8642/";
    }
};

// A pages file of the test's own, so the page replies can be compared byte for byte.
class OwnHelpPages : public ServerTest {
    void configure(kvs::ServerConfig& c) override {
        c.help_pages = dir_ / "pages.txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before `configure` returns.
        std::ofstream(c.help_pages)
            << "; two pages\n[page]\n  ~ FIRST ~\nOne line,\nanother.\n\n[page]\nLast.\n";
    }
};

}  // namespace

TEST_F(OwnHelpPages, PageTextThenBarThenCount) {
    // The ";" line is not part of a page, leading blanks stay, and the blank line before the next
    // "[page]" is dropped, so there is no "#" before the bar.
    EXPECT_EQ(call(Ep::getPage, {{"pageId", "1"}}, "").body, "  ~ FIRST ~#One line,#another.|2");
    EXPECT_EQ(call(Ep::getPage, {{"pageId", "2"}}, "").body, "Last.|2");
    EXPECT_EQ(call(Ep::getPage, {{"pageId", "3"}}, "").body, "NOK");
}

TEST_F(Replies, StartUpLookups) {
    // The lookups work before the client has a key.
    EXPECT_EQ(call(Ep::getKorvandelURL, {}, "").body, R"({"resp":"OK","kv_url":"http://game.example:8642"})");
    struct Case {
        std::string version, reply;
    };
    // At or above the current version the reply is "0", from the minimum up to below the current
    // one "1", and below the minimum "2". So "1.1..93" gives "1" and "1.1..89" gives "2". Text
    // that is no version gives "NOK".
    for (const Case& c : {Case{"1.1..94", "0"}, Case{"1.2", "0"}, Case{"1.1..93", "1"}, Case{"1.1..90", "1"},
                          Case{"1.1..89", "2"}, Case{"1.0", "2"}, Case{"banana", "NOK"}, Case{"", "NOK"}})
        EXPECT_EQ(call(Ep::getupdateid, {{"value", c.version}}, "").body, c.reply) << c.version;
    // The version check's path keeps its double slash; a single slash is taken too.
    EXPECT_EQ(post("/Korvandel//Player/getupdateid.php", "id=version&value=1.1..94&hash=kvgat3watch").body,
              "0");
    EXPECT_EQ(post("/Korvandel/Player/getupdateid.php", "id=version&value=1.1..94&hash=kvgat3watch").body,
              "0");
    // The value is a good version, so the refusal comes from the `id` field, which must be
    // "version".
    EXPECT_EQ(post("/Korvandel//Player/getupdateid.php", "id=other&value=1.1..94&hash=kvgat3watch").body,
              "NOK");
}

TEST_F(Replies, FirstDownloadOfANewGuest) {
    Device d = device();
    HttpResult r = download(d);
    EXPECT_EQ(r.status, 200);
    // Field order and the lack of blanks are part of the comparison. The adjacent literals join
    // into one string, so a new field has to be added at its exact place.
    EXPECT_EQ(
        r.body,
        R"({"resp":"OK","name":"","arrows":200,"shield":60,"bow":1,"pop":100,"score":0,"gold":2000,"sp":10,)"
        R"("goldmine":0,"towerlevel":1,"wall":0,"pitch":0,"house":2,"x":0,"y":0,"villages":0,"allianceId":-1,)"
        R"("level":-1,"dr":0,"upkeep":0,"lg":0})");
}

TEST_F(Replies, AcknowledgementsAndReports) {
    Device d = device();
    const std::string ok = R"({"resp":"OK"})", nok = R"({"resp":"NOK"})";
    // The upload comes first, so that the reports below name a player whose data the server
    // already holds.
    EXPECT_EQ(upload(d, 1).body, ok);
    EXPECT_EQ(call(Ep::updateDailyReward, {{"pid", d.pid}}, d.key).body, ok);
    EXPECT_EQ(call(Ep::saveRegistration, {{"email", "lord@example.com"}, {"pid", d.pid}}, d.key).body, ok);
    EXPECT_EQ(
        call(Ep::addscore,
             {{"name", "UmFnbmFy"}, {"score", "40"}, {"playerid", d.pid}, {"realname", "Ragnar"}}, d.key)
            .body,
        ok);
    EXPECT_EQ(call(Ep::addpush, {{"reg_id", "push-1"}}, d.key).body, ok);
    EXPECT_EQ(
        call(Ep::updatepush, {{"reg_id", "push-1"}, {"name", "Ragnar"}, {"playerid", d.pid}}, d.key).body,
        ok);
    EXPECT_EQ(
        call(Ep::sendQuestion, {{"pid", d.pid}, {"name", "Ragnar"}, {"text", "More towers?"}}, d.key).body,
        ok);
    std::map<std::string, std::string, std::less<>> ping = {
        {"name", "Ragnar"}, {"platform", "Windows"}, {"quest", "3"}, {"pid", d.pid}};
    // The loop sets all eight fields to "0", "map" among them, so the "1" for "map" has to be
    // written after it.
    for (const char* f : {"pranking", "aftervid", "befvid", "map", "inbox", "info", "battles", "gotov"})
        ping[f] = "0";
    ping["map"] = "1";
    EXPECT_EQ(call(Ep::pBlackbox, ping, d.key).body, ok);
    // Nothing in the game calls sendpush.php; it would let anyone push to any device.
    EXPECT_EQ(call(Ep::sendpush, {{"reg_id", "push-1"}}, d.key).body, nok);
}

// `Replies` sets no pages file, so this runs on the server's default pages. It checks the form of
// the replies and leaves their wording free to change.
TEST_F(Replies, HelpPages) {
    HttpResult first = call(Ep::getPage, {{"pageId", "1"}}, "");
    auto bar = first.body.rfind('|');
    // The test must stop here if there is no bar: `npos + 1` wraps to 0, and `stoi` would then be
    // given the whole page text.
    ASSERT_NE(bar, std::string::npos);
    const std::string count = first.body.substr(bar + 1);
    const int pages = std::stoi(count);
    EXPECT_GE(pages, 5);
    // One "|" only, and line breaks written as "#".
    EXPECT_EQ(first.body.find('|'), bar);
    EXPECT_EQ(first.body.find('\n'), std::string::npos);
    HttpResult last = call(Ep::getPage, {{"pageId", count}}, "");
    EXPECT_TRUE(last.body.ends_with("|" + count)) << last.body;
    // Outside 1..count: a reply without "|", which the help screen takes as no page.
    for (const std::string& bad :
         {std::string("0"), std::to_string(pages + 1), std::string("-1"), std::string("x")})
        EXPECT_EQ(call(Ep::getPage, {{"pageId", bad}}, "").body, "NOK") << bad;
}

TEST_F(Replies, IpEchoAndUnknownPaths) {
    EXPECT_EQ(get("/ip").body, "127.0.0.1");
    // An unknown path is an HTTP error, while a known endpoint that refuses answers 200 and puts
    // the refusal in the body.
    EXPECT_EQ(post("/Korvandel/Player/nothing.php", "hash=kvgat3watch").status, 404);
    EXPECT_EQ(post("/elsewhere", "hash=kvgat3watch").status, 404);
}

TEST_F(Replies, EndpointsWithoutRulesRefuseInTheirReadersForm) {
    Device d = device();
    ASSERT_EQ(upload(d, 1).status, 200);
    struct Case {
        Ep ep;
        std::string reply;
    };
    // Each refusal has the form its endpoint's reader can parse, so there is no common "NOK". For
    // two of these lists the right answer is an empty body.
    const Case cases[] = {
        {Ep::sendAttack, "NOK"},
        {Ep::checkNewBattles, ""},
        {Ep::battleResult, "-1"},
        {Ep::declareWar, "RESULTNOK"},
        {Ep::donateGold, "0"},
        {Ep::getWars, ""},
        {Ep::getVillageInfo, R"({"resp":"NOK"})"},
        {Ep::checkNewMessages, "0"},
    };
    for (const Case& c : cases) {
        // Only the pid is sent, so the replies must not depend on the other fields an endpoint
        // takes.
        HttpResult r = call(c.ep, {{"pid", d.pid}}, d.key);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, c.reply) << proto::endpoint(c.ep).path;
    }
}
