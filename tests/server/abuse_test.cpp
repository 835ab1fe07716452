// Limits against claiming ids in bulk, flooding inboxes and storing empty texts.
#include <filesystem>

#include "server_fixture.hpp"

namespace {

using kvtest::Device;
using kvtest::HttpResult;
using proto::Ep;

constexpr const char* kNok = R"({"resp":"NOK"})";

class Abuse : public kvtest::ServerTest {
  protected:
    int mail_count() {
        int n = 0;
        std::error_code ec;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(cfg.data_dir / "mail", ec))
            ++n;
        return n;
    }
    HttpResult log_in(const std::string& key, const std::string& email) {
        return call(Ep::overridePlayer, {{"email", email}}, key);
    }
};

TEST_F(Abuse, OneAddressCannotClaimIdsInBulkWithFreshKeys) {
    // Every id of one second, each with a key of its own: only the address limit stops it.
    const int limit = cfg.max_new_players_per_address;
    for (int i = 0; i < limit; ++i) {
        Device d = device(std::to_string(i) + "KV20231114120000");
        ASSERT_EQ(download(d).body.substr(0, 13), R"({"resp":"OK",)") << i;
    }
    Device late = device(std::to_string(limit) + "KV20231114120000");
    EXPECT_EQ(download(late).body, kNok);
    EXPECT_EQ(upload(late, 1).body, kNok);
    // The player whose id it is starts later from his own address and finds it free.
    server->storage().read([&](kvs::StorageTx& tx) { EXPECT_FALSE(tx.player(late.pid)); });
    // Players already in play are not held up by the limit.
    Device first{late.key, "0KV20231114120000"};
    EXPECT_EQ(download(first).body, std::string(proto::kTakenRefusal));
    // An hour on, the address may bring new players again.
    clock->advance_s(3600);
    EXPECT_EQ(json_of(download(late))["level"], -1);
}

TEST_F(Abuse, ADownloadOfAnotherDevicesIdSaysTaken) {
    Device owner = device();
    ASSERT_EQ(upload(owner, 1, {{"gold", "4321"}}).status, 200);
    Device other{kvs::random_hex(32), owner.pid};
    // The download names why; every other endpoint keeps its plain refusal.
    EXPECT_EQ(download(other).body, std::string(proto::kTakenRefusal));
    EXPECT_EQ(upload(other, 1).body, kNok);
    EXPECT_EQ(call(Ep::updateDailyReward, {{"pid", owner.pid}}, other.key).body, kNok);
    // A refusal for other reasons is not "taken": a village the player lacks, or a key at its limit.
    EXPECT_EQ(download(owner, 3).body, kNok);
    Device busy = device();
    for (int i = 0; i < cfg.max_players_per_key; ++i)
        ASSERT_EQ(download(Device{busy.key, "k" + std::to_string(i)}).status, 200);
    EXPECT_EQ(download(Device{busy.key, "onemore"}).body, kNok);
    EXPECT_EQ(json_of(download(owner))["gold"], 4321);
}

TEST_F(Abuse, LogInMailsPerAddressWhoeverAsks) {
    Device home = device();
    ASSERT_EQ(
        call(Ep::saveRegistration, {{"email", "sigrid@example.com"}, {"pid", home.pid}}, home.key).status,
        200);
    // Fresh keys every time: only the first within ten minutes mails.
    const std::string first = log_in(kvs::random_hex(32), "sigrid@example.com").body;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(log_in(kvs::random_hex(32), "sigrid@example.com").body, first);
    EXPECT_EQ(mail_count(), 1);
    // One every ten minutes, five a day.
    for (int i = 0; i < 10; ++i) {
        clock->advance_s(10 * 60);
        EXPECT_EQ(log_in(kvs::random_hex(32), "sigrid@example.com").body, first);
    }
    EXPECT_EQ(mail_count(), 5);
    clock->advance_s(24 * 3600);
    log_in(kvs::random_hex(32), "sigrid@example.com");
    EXPECT_EQ(mail_count(), 6);
    // An address nobody registered is limited alike.
    const std::string unknown = log_in(kvs::random_hex(32), "nobody@example.com").body;
    log_in(kvs::random_hex(32), "nobody@example.com");
    EXPECT_EQ(mail_count(), 7);
    EXPECT_EQ(unknown.substr(0, unknown.find(R"("email")")), first.substr(0, first.find(R"("email")")));
}

TEST_F(Abuse, AQuestionThatCleansToNothingIsRefused) {
    Device d = device();
    struct Case {
        const char* text;
        bool stored;
    } cases[] = {{"|~|", false}, {"~", false}, {"\x01\x02", false}, {"  ", false}, {"a|b", true}};
    for (const Case& c : cases) {
        std::string want = c.stored ? R"({"resp":"OK"})" : kNok;
        EXPECT_EQ(call(Ep::sendQuestion, {{"pid", d.pid}, {"name", ""}, {"text", c.text}}, d.key).body, want)
            << c.text;
    }
    server->storage().read([&](kvs::StorageTx& tx) {
        auto q = tx.questions();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].text, "ab");
    });
}

}  // namespace
