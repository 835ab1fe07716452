// Keys, tokens, rate limits and bad input: each refused with the endpoint's refusal, changing nothing.
#include <fstream>

#include "server_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

// Sends requests to a running server, both well formed and deliberately broken, and checks the
// answer together with what is stored afterwards. Many tests keep the body of a download, make the
// refused calls and compare a second download with it, so a change to any downloaded field is
// noticed. Where an endpoint does not show the effect, the test reads the server's storage
// directly. The derived fixtures only change the configuration. The constant is the refusal most
// endpoints share; the update check answers with a bare NOK instead.
const std::string kNok = R"({"resp":"NOK"})";

class Security : public ServerTest {};

class Logged : public ServerTest {
    void configure(kvs::ServerConfig& c) override { c.access_log = true; }
};

class RateLimited : public ServerTest {
    void configure(kvs::ServerConfig& c) override {
        // The rate test counts on both numbers: 20 requests at once, then 5 more for each second
        // the clock moves.
        c.rate_burst = 20;
        c.rate_per_second = 5;
    }
};

}  // namespace

TEST_F(Security, AnotherKeysPlayerIsRefusedAndUnchanged) {
    Device owner = device();
    ASSERT_EQ(upload(owner, 1, {{"gold", "5000"}, {"name", "Ragnar"}}).status, 200);
    const std::string before = download(owner).body;
    // A new random key paired with the owner's player id, so the key is the only thing wrong with
    // the requests below.
    Device thief{kvs::random_hex(32), owner.pid};
    EXPECT_EQ(upload(thief, 1, {{"gold", "999999"}}).body, kNok);
    // The download says why, so a guest that never played can make itself a new id.
    EXPECT_EQ(download(thief, 1, -1).body, proto::kTakenRefusal);
    EXPECT_EQ(call(Ep::updateDailyReward, {{"pid", owner.pid}}, thief.key).body, kNok);
    EXPECT_EQ(call(Ep::addscore,
                   {{"name", "VGhpZWY="}, {"score", "1"}, {"playerid", owner.pid}, {"realname", "Thief"}},
                   thief.key)
                  .body,
              kNok);
    EXPECT_EQ(call(Ep::sendQuestion, {{"pid", owner.pid}, {"name", ""}, {"text", "hi"}}, thief.key).body,
              kNok);
    EXPECT_EQ(download(owner).body, before);
}

TEST_F(Security, TokenAndKeyAreRequired) {
    Device d = device();
    ASSERT_EQ(upload(d, 1).status, 200);
    const std::string before = download(d).body;
    // One valid body that each case below spoils in a single way. Its gold of 1 would show in the
    // final download if any of them were accepted.
    const std::string body = proto::build_body(proto::endpoint(Ep::sendVillage1Info),
                                               village_values(d, 1, {{"gold", "1"}}), cfg.token);
    const std::string path = "/Korvandel/Player/sendVillage1Info.php";
    // A wrong or missing token.
    std::string wrong = body;
    // Changes only the case of the last letter, so the comparison has to be exact. The count of 16
    // covers the name, the equals sign and the token; if the text is not found, replace throws and
    // the test stops.
    wrong.replace(wrong.find("hash=kvgat3watch"), 16, "hash=kvgat3watcH");
    EXPECT_EQ(post(path, wrong, d.key).body, kNok);
    std::string none = body;
    // One character more than above, because the ampersand in front goes as well.
    none.erase(none.find("&hash=kvgat3watch"), 17);
    EXPECT_EQ(post(path, none, d.key).body, kNok);
    // No key, or one that is not a key.
    EXPECT_EQ(post(path, body).body, kNok);
    // Too short, too long at 129 characters, a character that is not allowed, and a space in the
    // middle.
    for (const std::string& bad : {std::string("short"), std::string(129, 'a'), std::string(40, 'a') + "!",
                                   std::string(64, 'a') + " x"})
        EXPECT_EQ(post(path, body, bad).body, kNok) << bad;
    // Uses a client of its own to send the right key under the wrong authorization scheme.
    httplib::Client cli("127.0.0.1", server->port());
    auto basic = cli.Post(path.c_str(), {{"Authorization", "Basic " + d.key}}, body,
                          "application/x-www-form-urlencoded");
    // The result is empty when the request itself failed, so it has to be checked before the body
    // is read.
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->body, kNok);
    // Lookups that read no player still want the token.
    EXPECT_EQ(post("/Korvandel/getKorvandelURL.php", "hash=nope").body, kNok);
    EXPECT_EQ(download(d).body, before);
}

TEST_F(Security, BadUploadFieldsAreRefusedAndChangeNothing) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"name", "Ragnar"}}).status, 200);
    const std::string before = download(d).body;
    // Each entry changes one field of an upload that is otherwise accepted, so the refusal must
    // come from that field. The 20-digit gold does not fit into 64 bits, which catches a parser
    // that wraps around.
    const std::map<std::string, std::string> bad[] = {
        {{"gold", "-1000001"}},
        {{"gold", "99999999999999999999"}},
        {{"gold", "2000000001"}},
        {{"gold", "12.5"}},
        {{"gold", "1e3"}},
        {{"gold", " 12"}},
        {{"gold", "+12"}},
        {{"gold", ""}},
        {{"pop1", "-1"}},
        {{"sp1", "abc"}},
        {{"sp1", "-5"}},
        {{"arrows", "-1"}},
        {{"w1", "3"}},
        {{"t1", "0"}},
        {{"t1", "5"}},
        {{"level1", "-3"}},
        {{"level1", "27"}},
        {{"house", "1"}},
        {{"house", "25"}},
        {{"pitch", "6"}},
        {{"shield", "80"}},
        {{"bow", "3"}},
        {{"name", "Bob'; DROP TABLE players;--"}},
        {{"name", "Ragnar\"|~"}},
        {{"name", "Rag\xC3\x28nar"}},
        {{"name", "R\xC3\xA9gis"}},
        {{"name", "Ivo"}},
        {{"name", "Ragnarsson"}},
        {{"pid", ""}},
        {{"pid", "x' OR '1'='1"}},
        {{"vers", std::string(40, '1')}},
    };
    for (const auto& change : bad) {
        HttpResult r = upload(d, 1, change);
        // Printing only the first pair is enough, since each entry holds exactly one.
        EXPECT_EQ(r.body, kNok) << change.begin()->first << "=" << change.begin()->second;
    }
    // A body missing a key.
    auto values = village_values(d, 1);
    values.erase("house");
    const proto::Endpoint& ep = proto::endpoint(Ep::sendVillage1Info);
    std::string body;
    // Built by hand so that the missing key is left out altogether and not sent empty. The token
    // is not among the values, so hash is let through by name and filled from the configuration.
    for (const proto::Key& k : ep.keys)
        if (values.count(k.name) || k.name == "hash")
            body += (body.empty() ? "" : "&") + std::string(k.name) + "=" +
                    (k.name == "hash" ? cfg.token : values.find(k.name)->second);
    EXPECT_EQ(post("/Korvandel/Player/sendVillage1Info.php", body, d.key).body, kNok);
    EXPECT_EQ(download(d).body, before);
    // Bad download fields, and a refused one that would have made a new player.
    EXPECT_EQ(call(Ep::getPlayerVillage, {{"pid", d.pid}, {"pvn", "5"}, {"collect", "0"}}, d.key).body, kNok);
    EXPECT_EQ(call(Ep::getPlayerVillage, {{"pid", d.pid}, {"pvn", "1"}, {"collect", "x"}}, d.key).body, kNok);
    Device fresh = device();
    // Asks for village 2 of a player that does not exist yet.
    EXPECT_EQ(download(fresh, 2).body, kNok);
    // Another key can still take the id, which shows that the refused download neither created the
    // player nor tied it to the first key.
    EXPECT_EQ(download(Device{d.key, fresh.pid}).body.substr(0, 13), R"({"resp":"OK",)");
}

TEST_F(Security, BodiesInAnyOrderWithAnEmptyFirstPair) {
    Device d = device();
    // The leading ampersand makes the first pair empty, and the remaining pairs must be found by
    // name and not by position.
    const std::string body = "&collect=0&hash=kvgat3watch&pvn=1&pid=" + d.pid;
    HttpResult r = post("/Korvandel/Player/getPlayerVillage.php", body, d.key);
    // This device never uploaded, so 2000 is the gold a new player starts with.
    EXPECT_EQ(json_of(r)["gold"], 2000);
}

TEST_F(Security, OversizedBodyGetsTheRefusal) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"gold", "1234"}}).status, 200);
    auto values = village_values(d, 1, {{"gold", "1"}});
    std::string body = proto::build_body(proto::endpoint(Ep::sendVillage1Info), values, cfg.token);
    // The fields before the padding are valid, so only the size can cause the refusal. Had the
    // server read the start of the body and ignored the rest, gold would become 1.
    body += "&pad=" + std::string(70 * 1024, 'x');
    HttpResult r = post("/Korvandel/Player/sendVillage1Info.php", body, d.key);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(r.body, kNok);
    EXPECT_EQ(json_of(download(d))["gold"], 1234);
}

TEST_F(Security, ScoresAndTextsAreChecked) {
    Device d = device();
    // The name travels twice, as Base64 and as plain text, and both forms have to agree.
    auto score = [&](const std::string& b64, const std::string& real, const std::string& points) {
        return call(Ep::addscore, {{"name", b64}, {"score", points}, {"playerid", d.pid}, {"realname", real}},
                    d.key)
            .body;
    };
    EXPECT_EQ(score("UmFnbmFy", "Ragnar", "75"), R"({"resp":"OK"})");
    EXPECT_EQ(score("UmFnbmFy", "Ragnar", "-1000000001"), kNok);
    EXPECT_EQ(score("UmFnbmFy", "Bjorn", "10"), kNok);    // the two forms disagree
    EXPECT_EQ(score("UmFnbmFy!", "Ragnar", "10"), kNok);  // not Base64
    EXPECT_EQ(score("J09SIDE9MQ==", "'OR 1=1", "10"), kNok);
    // Only the first score was accepted. Nothing was uploaded in this test, so the name checked
    // next can only come from that score.
    EXPECT_EQ(json_of(download(d))["score"], 75);
    EXPECT_EQ(json_of(download(d))["name"], "Ragnar");

    auto ask = [&](const std::string& text) {
        return call(Ep::sendQuestion, {{"pid", d.pid}, {"name", "Ragnar"}, {"text", text}}, d.key).body;
    };
    // 200 characters is the longest text accepted; one more is refused.
    EXPECT_EQ(ask(std::string(200, 'q')), R"({"resp":"OK"})");
    EXPECT_EQ(ask(std::string(201, 'q')), kNok);
    EXPECT_EQ(ask(""), kNok);
    EXPECT_EQ(ask("bad \xFF utf8"), kNok);
    EXPECT_EQ(ask("pipes|and~tildes\nand lines"), R"({"resp":"OK"})");
    // The endpoint answers only OK, so the stored text is read from storage. Of the five questions
    // asked, two were accepted.
    std::vector<kvs::QuestionRecord> qs;
    server->storage().read([&](kvs::StorageTx& tx) { qs = tx.questions(); });
    ASSERT_EQ(qs.size(), 2u);
    // The pipe and the tilde are removed and the line break becomes a space.
    EXPECT_EQ(qs[1].text, "pipesandtildes and lines");
}

TEST_F(Security, UsagePingsCountPerFlagAndPushIdsStayWithTheirKey) {
    Device d = device();
    // Sends all eight flags as 0 and then sets the one under test, so a single ping can raise only
    // that counter.
    auto ping = [&](const std::string& flag, const std::string& value) {
        std::map<std::string, std::string, std::less<>> v = {
            {"name", ""}, {"platform", "Android"}, {"quest", "2"}, {"pid", d.pid}};
        for (const char* f : {"pranking", "aftervid", "befvid", "map", "inbox", "info", "battles", "gotov"})
            v[f] = "0";
        v[flag] = value;
        return call(Ep::pBlackbox, v, d.key).body;
    };
    EXPECT_EQ(ping("info", "1"), R"({"resp":"OK"})");
    EXPECT_EQ(ping("info", "1"), R"({"resp":"OK"})");
    EXPECT_EQ(ping("map", "1"), R"({"resp":"OK"})");
    EXPECT_EQ(ping("map", "2"), kNok);
    std::int64_t info = 0, map = 0, inbox = 0;
    server->storage().read([&](kvs::StorageTx& tx) {
        info = tx.usage_count("info");
        map = tx.usage_count("map");
        inbox = tx.usage_count("inbox");
    });
    EXPECT_EQ(info, 2);
    // The ping with value 2 was refused and must not count, so map stays at 1.
    EXPECT_EQ(map, 1);
    // Inbox was sent as 0 in each ping, and a zero adds nothing.
    EXPECT_EQ(inbox, 0);

    // The push request carries no player id, yet the record ends up with one. The upload comes
    // first so that the key already belongs to a player.
    ASSERT_EQ(upload(d, 1).status, 200);
    EXPECT_EQ(call(Ep::addpush, {{"reg_id", "dev:abc.1"}}, d.key).body, R"({"resp":"OK"})");
    // The second device has a proper key of its own, so what refuses it is that the push id
    // already belongs to the first key.
    Device other = device();
    EXPECT_EQ(call(Ep::addpush, {{"reg_id", "dev:abc.1"}}, other.key).body, kNok);
    EXPECT_EQ(
        call(Ep::updatepush, {{"reg_id", "dev:abc.1"}, {"name", ""}, {"playerid", other.pid}}, other.key)
            .body,
        kNok);
    EXPECT_EQ(call(Ep::addpush, {{"reg_id", "bad id"}}, d.key).body, kNok);
    std::optional<kvs::PushRecord> p;
    server->storage().read([&](kvs::StorageTx& tx) { p = tx.push("dev:abc.1"); });
    ASSERT_TRUE(p);
    EXPECT_EQ(p->player_id, d.pid);
}

TEST_F(Security, KeysAreStoredHashed) {
    Device d = device();
    ASSERT_EQ(upload(d, 1).status, 200);
    // Both start at the opposite of the expected result, so a read that never ran would fail the
    // test.
    bool owns_plain = true, owns_hash = false;
    server->storage().read([&](kvs::StorageTx& tx) {
        owns_plain = tx.key_owns(d.key, d.pid);
        owns_hash = tx.key_owns(kvs::sha256_hex(d.key), d.pid);
    });
    EXPECT_FALSE(owns_plain);
    EXPECT_TRUE(owns_hash);
}

TEST_F(RateLimited, BurstOfTwentyThenFiveASecond) {
    Device d = device();
    int ok = 0;
    // The test clock stands still during the loop, so nothing is refilled and exactly 20 of the 25
    // get through.
    for (int i = 0; i < 25; ++i) ok += download(d).body.starts_with(R"({"resp":"OK")");
    EXPECT_EQ(ok, 20);
    // Another key has a bucket of its own.
    EXPECT_EQ(download(device()).body.substr(0, 12), R"({"resp":"OK")");
    // One second brings back 5 requests; the loop tries 10, so the other half shows that no more
    // than that were added.
    clock->advance_ms(1000);
    ok = 0;
    for (int i = 0; i < 10; ++i) ok += download(d).body.starts_with(R"({"resp":"OK")");
    EXPECT_EQ(ok, 5);
    // Past the limit each endpoint refuses in its own form.
    EXPECT_EQ(call(Ep::getupdateid, {{"value", "1.1..94"}}, d.key).body, "NOK");
}

TEST_F(Logged, TheAccessLogHoldsNoSecret) {
    Device d = device();
    // Capturing starts before the first request, because each line checked below goes to standard
    // error.
    testing::internal::CaptureStderr();
    ASSERT_EQ(upload(d, 1, {{"name", "Ragnar"}}).status, 200);
    ASSERT_EQ(call(Ep::saveRegistration, {{"email", "ragnar@example.com"}, {"pid", d.pid}}, d.key).status,
              200);
    // A second key, standing for a new phone that asks for the player by e-mail. It must stay out
    // of the log like the first one.
    const std::string phone = kvs::random_hex(32);
    ASSERT_EQ(call(Ep::overridePlayer, {{"email", "ragnar@example.com"}}, phone).status, 200);
    std::string token;
    // Outgoing mail lands as files in the data directory. The login token is the 64 characters
    // after the six of its parameter name; files without it are skipped.
    for (const auto& e : std::filesystem::directory_iterator(cfg.data_dir / "mail")) {
        std::ifstream in(e.path());
        std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = mail.find("token=");
        if (at != std::string::npos) token = mail.substr(at + 6, 64);
    }
    // An empty token would be found in any log and make the last check fail for the wrong reason.
    ASSERT_EQ(token.size(), 64u);
    // The token is sent once in the query string and once in a body, so the log is tested against
    // both places.
    EXPECT_EQ(get("/Korvandel/Player/confirmLogin.php?token=" + token).status, 200);
    EXPECT_EQ(post("/Korvandel/Player/confirmLogin.php", "token=" + token).status, 200);
    // The workers write their line after the answer: only a stopped server has said everything.
    server.reset();
    const std::string log = testing::internal::GetCapturedStderr();
    // Shows that the access log was really on; the search for secrets would also pass on an empty
    // log.
    EXPECT_NE(log.find("POST /Korvandel/Player/sendVillage1Info.php 200"), std::string::npos) << log;
    for (const std::string& secret : {d.key, phone, cfg.token, token, std::string("ragnar@example.com")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}
