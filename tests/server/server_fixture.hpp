// A real server on a loopback port with its database (a SQLite file in a temporary folder, or a
// PostgreSQL schema of its own) and a clock the test moves.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "protocol/endpoints.hpp"
#include "server/clock.hpp"
#include "server/config.hpp"
#include "server/http/game_server.hpp"
#include "server/http/identity.hpp"
#include "server/storage/storage.hpp"
#include "support/test_database.hpp"

namespace kvtest {

struct HttpResult {
    int status = 0;
    std::string body;
};

// One device: its key and the player id it plays as.
struct Device {
    std::string key;
    std::string pid;
};

class ServerTest : public ::testing::Test {
  protected:
    // 2023-11-14 12:00 UTC: midday, so a few hours never cross into the next day by accident.
    static constexpr std::int64_t kStart = 1'699'963'200'000;

    void SetUp() override {
        char tmpl[] = "/tmp/kv_server_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        cfg.port = 0;
        cfg.data_dir = dir_ / "data";
        cfg.threads = 4;
        cfg.database_connections = 4;
        // Plenty, so only the rate-limit test meets the limit.
        cfg.rate_burst = 1000;
        if (on_postgres()) {
            db_ = TestDatabase::make(Backend::postgresql);
            if (!db_) GTEST_SKIP() << "KV_TEST_POSTGRES is not set: no PostgreSQL cluster to test against";
            db_->configure(cfg);
        }
        clock = std::make_shared<kvs::ManualClock>(kStart);
        configure(cfg);
        start();
    }

    void TearDown() override {
        server.reset();
        db_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static bool on_postgres() { return server_tests_on_postgres(); }

    // Tests change the config here before the server starts.
    virtual void configure(kvs::ServerConfig&) {}

    void start() {
        server = std::make_unique<kvs::GameServer>(cfg, clock);
        ASSERT_TRUE(server->start());
    }

    void restart() {
        server.reset();
        start();
    }

    Device device(const std::string& pid = "") {
        static int n = 0;
        ++n;
        return Device{kvs::random_hex(32), pid.empty() ? std::to_string(n) + "KV20231114221320" : pid};
    }

    HttpResult post(const std::string& path, const std::string& body, const std::string& key = "") {
        httplib::Client cli("127.0.0.1", server->port());
        cli.set_read_timeout(30, 0);
        httplib::Headers h;
        if (!key.empty()) h.emplace("Authorization", "Bearer " + key);
        auto res = cli.Post(path.c_str(), h, body, "application/x-www-form-urlencoded");
        if (!res) return {-1, ""};
        return {res->status, res->body};
    }

    HttpResult get(const std::string& path) {
        httplib::Client cli("127.0.0.1", server->port());
        auto res = cli.Get(path.c_str());
        if (!res) return {-1, ""};
        return {res->status, res->body};
    }

    // Posts to an endpoint with a body built from the shared table.
    HttpResult call(proto::Ep ep, const std::map<std::string, std::string, std::less<>>& values,
                    const std::string& key) {
        const proto::Endpoint& e = proto::endpoint(ep);
        return post(std::string(proto::kPathPrefix) + std::string(e.path),
                    proto::build_body(e, values, cfg.token), key);
    }

    // A village upload with the default village's values, overridden by `changes`.
    static std::map<std::string, std::string, std::less<>> village_values(
        const Device& d, int vn, const std::map<std::string, std::string>& changes = {}) {
        const std::string n = std::to_string(vn);
        std::map<std::string, std::string, std::less<>> v = {
            {"name", ""},   {"pid", d.pid}, {"gold", "2000"},    {"pop" + n, "100"},  {"sp" + n, "10"},
            {"w" + n, "0"}, {"t" + n, "1"}, {"level" + n, "-2"}, {"vers", "1.1..94"}, {"ip", ""},
            {"house", "2"}, {"pitch", "0"}, {"arrows", "200"},   {"shield", "60"},    {"bow", "1"}};
        for (const auto& [k, val] : changes) v[k] = val;
        return v;
    }

    HttpResult upload(const Device& d, int vn, const std::map<std::string, std::string>& changes = {}) {
        return call(*proto::village_upload(vn), village_values(d, vn, changes), d.key);
    }

    HttpResult download(const Device& d, int vn = 1, int collect = 0) {
        return call(proto::Ep::getPlayerVillage,
                    {{"pid", d.pid}, {"pvn", std::to_string(vn)}, {"collect", std::to_string(collect)}},
                    d.key);
    }

    // The download's keys as numbers and texts; a test failure when it is not JSON.
    static nlohmann::json json_of(const HttpResult& r) {
        auto j = nlohmann::json::parse(r.body, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << r.body;
        return j;
    }

    std::filesystem::path dir_;
    std::unique_ptr<TestDatabase> db_;  // PostgreSQL only; SQLite keeps its file in the data folder
    kvs::ServerConfig cfg;
    std::shared_ptr<kvs::ManualClock> clock;
    std::unique_ptr<kvs::GameServer> server;
};

}  // namespace kvtest
