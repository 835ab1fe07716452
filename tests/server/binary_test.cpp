// The korvandel-server program itself: flags, the port line, the clock file and a clean stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/endpoints.hpp"
#include "server/clock.hpp"
#include "server/http/identity.hpp"
#include "support/test_database.hpp"
#include "support/village_upload.hpp"

namespace {

struct Running {
    pid_t pid = -1;
    FILE* out = nullptr;
    int port = 0;
};

// Starts the program with its stdout on a pipe and reads the port from its first line.
Running launch(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string bin = KV_SERVER_BIN;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    Running r{pid, fdopen(fds[0], "r"), 0};
    char line[256] = {};
    if (r.out && std::fgets(line, sizeof line, r.out)) {
        std::string s = line;
        auto colon = s.rfind(':');
        if (s.starts_with("korvandel-server listening on ") && colon != std::string::npos)
            r.port = std::stoi(s.substr(colon + 1));
    }
    return r;
}

int stop(Running& r) {
    kill(r.pid, SIGTERM);
    int status = 0;
    waitpid(r.pid, &status, 0);
    if (r.out) fclose(r.out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ServerBinary, ServesOnAFreePortWithTheClockFileAndStopsOnSigterm) {
    if (!std::filesystem::exists(KV_SERVER_BIN)) GTEST_SKIP() << "korvandel-server is not built";
    char tmpl[] = "/tmp/kv_server_bin_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::filesystem::path dir = tmpl;
    std::ofstream(dir / "clock") << "1700000000\n";
    std::ofstream(dir / "server.conf") << "version_current = 2.0\n";
    Running r = launch({"--listen", "127.0.0.1", "--port", "0", "--data", (dir / "data").string(), "--config",
                        (dir / "server.conf").string(), "--clock-file", (dir / "clock").string()});
    ASSERT_GT(r.port, 0);
    httplib::Client cli("127.0.0.1", r.port);
    auto res = cli.Post("/Korvandel//Player/getupdateid.php", "id=version&value=1.1..94&hash=kvgat3watch",
                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "1");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "korvandel.db"));
    EXPECT_EQ(stop(r), 0);
    std::filesystem::remove_all(dir);
}

TEST(ServerBinary, ABadConfigIsAClearStartUpError) {
    if (!std::filesystem::exists(KV_SERVER_BIN)) GTEST_SKIP() << "korvandel-server is not built";
    char tmpl[] = "/tmp/kv_server_bin_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::filesystem::path dir = tmpl;
    std::ofstream(dir / "server.conf") << "no_such_setting = 1\n";
    Running r = launch(
        {"--port", "0", "--data", (dir / "data").string(), "--config", (dir / "server.conf").string()});
    EXPECT_EQ(r.port, 0);
    int status = 0;
    waitpid(r.pid, &status, 0);
    if (r.out) fclose(r.out);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::filesystem::remove_all(dir);
}

// Runs the program to its end; its exit code and what it said on stdout and stderr.
std::pair<int, std::string> run_to_end(const std::vector<std::string>& args) {
    std::string cmd = KV_SERVER_BIN;
    for (const std::string& a : args) cmd += " '" + a + "'";
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return {-1, ""};
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ServerBinary, PostgresqlRefusalsSayWhatToDo) {
    if (!std::filesystem::exists(KV_SERVER_BIN)) GTEST_SKIP() << "korvandel-server is not built";
    char tmpl[] = "/tmp/kv_server_bin_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string data = std::string(tmpl) + "/data";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    std::vector<Case> cases = {
        {{"--database", "postgresql://kv:hunter2@localhost/korvandel"}, "PGPASSWORD"},
        {{"--database", "postgresql://kv@localhost/korvandel?password=hunter2"}, "password file"},
        {{"--database", "korvandel.db"}, "postgresql:// URL"},
        {{"--database", "postgresql://kv@localhost/korvandel", "--backup", "/tmp/copy"}, "pg_dump"},
    };
    // A schema newer than this build, when a cluster is at hand.
    auto db = kvtest::TestDatabase::make(kvtest::Backend::postgresql);
    if (db) {
        db->open(1).reset();
        db->set_schema_version(kvs::postgres_schema_version() + 1);
        cases.push_back({{"--database", db->url(), "--port", "0"}, "newer"});
    }
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data", data});
        auto [code, out] = run_to_end(args);
        EXPECT_EQ(code, 2) << c.args[1] << ": " << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args[1] << ": " << out;
        EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
    }
    std::filesystem::remove_all(tmpl);
}

TEST(ServerBinary, EveryAcknowledgedUploadSurvivesAKillNine) {
    if (!std::filesystem::exists(KV_SERVER_BIN)) GTEST_SKIP() << "korvandel-server is not built";
    char tmpl[] = "/tmp/kv_server_kill_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::filesystem::path dir = tmpl;
    std::ofstream(dir / "server.conf") << "rate_burst = 1000000\nrate_per_second = 1000000\n";
    const std::vector<std::string> args = {"--listen", "127.0.0.1",
                                           "--port",   "0",
                                           "--data",   (dir / "data").string(),
                                           "--config", (dir / "server.conf").string()};
    Running r = launch(args);
    ASSERT_GT(r.port, 0);
    // Clients upload rising gold for their own players at once, so that commits are shared, until the
    // server is killed in the middle of it.
    constexpr int kClients = 4, kPlayersEach = 2, kAckedEach = 25;
    struct Player {
        std::string key = kvs::random_hex(32);
        std::string pid;
        std::atomic<long> acked{0}, sent{0};
    };
    std::vector<Player> players(kClients * kPlayersEach);
    for (std::size_t i = 0; i < players.size(); ++i) players[i].pid = std::to_string(i) + "KV20240101120000";
    const std::string token = "kvgat3watch";
    auto upload = [&](const Player& p, long gold) {
        return proto::build_body(proto::endpoint(proto::Ep::sendVillage1Info),
                                 kvtest::village1_upload(p.pid, gold, ""), token);
    };
    const std::string upload_path =
        std::string(proto::kPathPrefix) + std::string(proto::endpoint(proto::Ep::sendVillage1Info).path);
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client cli("127.0.0.1", r.port);
            cli.set_keep_alive(true);
            for (long gold = 2010; !killed; gold += 10) {
                for (int k = 0; k < kPlayersEach; ++k) {
                    Player& p = players[static_cast<std::size_t>(c * kPlayersEach + k)];
                    p.sent = gold;
                    auto res = cli.Post(upload_path, {{"Authorization", "Bearer " + p.key}}, upload(p, gold),
                                        "application/x-www-form-urlencoded");
                    if (res && res->status == 200 && res->body == R"({"resp":"OK"})") p.acked = gold;
                }
            }
        });
    auto all_acked = [&] {
        for (const Player& p : players)
            if (p.acked < 2000 + 10 * kAckedEach) return false;
        return true;
    };
    for (int i = 0; i < 20'000 && !all_acked(); ++i) usleep(1000);
    ASSERT_TRUE(all_acked());
    kill(r.pid, SIGKILL);
    waitpid(r.pid, nullptr, 0);
    fclose(r.out);
    killed = true;
    for (auto& t : clients) t.join();

    Running again = launch(args);
    ASSERT_GT(again.port, 0);
    httplib::Client cli("127.0.0.1", again.port);
    const std::string download_path =
        std::string(proto::kPathPrefix) + std::string(proto::endpoint(proto::Ep::getPlayerVillage).path);
    for (const Player& p : players) {
        auto res = cli.Post(download_path, {{"Authorization", "Bearer " + p.key}},
                            proto::build_body(proto::endpoint(proto::Ep::getPlayerVillage),
                                              {{"pid", p.pid}, {"pvn", "1"}, {"collect", "0"}}, token),
                            "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << p.pid;
        auto at = res->body.find("\"gold\":");
        ASSERT_NE(at, std::string::npos) << res->body;
        const long gold = std::strtol(res->body.c_str() + at + 7, nullptr, 10);
        // Acknowledged means committed; the upload on its way at the kill may or may not be.
        EXPECT_GE(gold, p.acked.load()) << p.pid;
        EXPECT_LE(gold, p.sent.load()) << p.pid;
    }
    EXPECT_EQ(stop(again), 0);
    std::filesystem::remove_all(dir);
}

TEST(ServerClock, FileClockReadsSecondsAndKeepsTheLastGoodValue) {
    char tmpl[] = "/tmp/kv_clock_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::filesystem::path file = std::filesystem::path(tmpl) / "clock";
    kvs::FileClock clock(file);
    // Before the file exists: the system's time.
    EXPECT_GT(clock.now_ms(), 1'600'000'000'000);
    std::ofstream(file) << "1700000000.25\n";
    EXPECT_EQ(clock.now_ms(), 1'700'000'000'250);
    std::ofstream(file) << "soon\n";
    EXPECT_EQ(clock.now_ms(), 1'700'000'000'250);
    std::ofstream(file) << "1700000060\n";
    EXPECT_EQ(clock.now_ms(), 1'700'000'060'000);
    std::filesystem::remove_all(tmpl);
}
