// Load on the real server over loopback, 1,000 players. In one run: a fixed reply of the download's
// size (GET of a static page through the same front), the download/upload mix (25 % uploads), their
// ratio, uploads alone, and the mix paced at 10,000 requests a second for its latency. The *_cpu_us
// figures are the process's CPU (clients and server) per request, for comparing runs on a busy machine.
// Targets: mix >= 50 % of the fixed rate; p99 < 5 ms at 10,000 requests/s; uploads alone >= 40,000/s.
// BM_Processes: the same mix against real korvandel-server processes side by side, one on SQLite and
// one, two and four sharing one PostgreSQL database, the connections spread over them: requests a
// second and p99 each. It needs a cluster: eval "$(scripts/pg-temp start --durable)" first.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "protocol/endpoints.hpp"
#include "server/http/game_server.hpp"
#include "server/http/identity.hpp"
#include "tests/e2e/server_process.hpp"
#include "tests/support/test_database.hpp"
#include "tests/support/village_upload.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using proto::Ep;

constexpr int kPlayers = 1000;
constexpr auto kPhase = std::chrono::seconds(3);
const std::string kToken = "kvgat3watch";
const std::string kStaticPath = "/static/reply";

struct Player {
    std::string key;
    std::string pid;
};

std::string request(const std::string& method, const std::string& path, const std::string& key,
                    const std::string& body) {
    std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!key.empty()) r += "Authorization: Bearer " + key + "\r\n";
    if (method == "POST")
        r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

std::string upload_request(const Player& p, int gold) {
    return request(
        "POST", "/Korvandel/Player/sendVillage1Info.php", p.key,
        proto::build_body(proto::endpoint(Ep::sendVillage1Info),
                          kvtest::village1_upload(p.pid, gold, "Lord" + p.pid.substr(0, 4)), kToken));
}

std::string download_request(const Player& p) {
    return request("POST", "/Korvandel/Player/getPlayerVillage.php", p.key,
                   proto::build_body(proto::endpoint(Ep::getPlayerVillage),
                                     {{"pid", p.pid}, {"pvn", "1"}, {"collect", "0"}}, kToken));
}

// A kept-alive connection that sends one request and reads its whole reply.
class Conn {
  public:
    explicit Conn(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        int yes = 1;
        if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~Conn() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The reply's body; nullopt when the connection failed.
    std::optional<std::string> ask(const std::string& req, int port) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0) *this = Conn(port);
            if (fd_ >= 0 &&
                ::send(fd_, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size())) {
                if (auto body = read_reply()) return body;
            }
            if (fd_ >= 0) ::close(fd_);
            fd_ = -1;
        }
        return std::nullopt;
    }
    Conn& operator=(Conn&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }

  private:
    std::optional<std::string> read_reply() {
        buf_.clear();
        char chunk[4096];
        std::size_t head = std::string::npos, need = 0;
        while (true) {
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return std::nullopt;
            buf_.append(chunk, static_cast<std::size_t>(n));
            if (head == std::string::npos) {
                head = buf_.find("\r\n\r\n");
                if (head == std::string::npos) continue;
                auto cl = buf_.find("Content-Length: ");
                if (cl == std::string::npos || cl > head) return std::nullopt;
                need = head + 4 + std::strtoul(buf_.c_str() + cl + 16, nullptr, 10);
            }
            if (buf_.size() >= need) {
                if (!buf_.starts_with("HTTP/1.1 200")) return std::nullopt;
                return buf_.substr(head + 4, need - head - 4);
            }
        }
    }
    int fd_ = -1;
    std::string buf_;
};

struct Result {
    double per_s = 0;
    // Process CPU (clients and server together) per request: steadier than the rates on a busy machine.
    double cpu_us = 0;
    double p50_ms = 0;
    double p99_ms = 0;
    long errors = 0;
};

double process_cpu_us() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

// Runs `connections` clients for one phase, spread over the servers at `ports`. share_up is the upload
// share (negative: the static page); pace_per_s > 0 spaces the requests so that all clients together
// send that many a second.
Result run_phase(const std::vector<int>& ports, std::vector<Player>& players, int connections,
                 double share_up, double pace_per_s) {
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<long> errors{0};
    const std::string fixed = request("GET", kStaticPath, "", "");
    const double cpu_before = process_cpu_us();
    const auto start = Clock::now();
    const auto end = start + kPhase;
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            const int port = ports[static_cast<std::size_t>(c) % ports.size()];
            Conn conn(port);
            std::mt19937 rng(static_cast<unsigned>(c) * 7919u + 1u);
            auto& lat = latencies[static_cast<std::size_t>(c)];
            lat.reserve(400'000);
            const auto gap = pace_per_s > 0 ? std::chrono::duration<double>(connections / pace_per_s)
                                            : std::chrono::duration<double>(0);
            auto due = start + std::chrono::duration_cast<Clock::duration>(gap * (c / double(connections)));
            int gold = 2000;
            while (true) {
                if (pace_per_s > 0) {
                    std::this_thread::sleep_until(due);
                    due += std::chrono::duration_cast<Clock::duration>(gap);
                }
                if (Clock::now() >= end) break;
                // Each connection plays its own share of the players.
                const int i = c + connections * static_cast<int>(rng() % (kPlayers / connections));
                const Player& p = players[static_cast<std::size_t>(i)];
                const bool up = share_up > 0 && (rng() % 1000) < share_up * 1000;
                const std::string req = share_up < 0 ? fixed
                                        : up         ? upload_request(p, gold += 10)
                                                     : download_request(p);
                auto t0 = Clock::now();
                auto body = conn.ask(req, port);
                auto t1 = Clock::now();
                lat.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                if (!body || (share_up >= 0 && !body->starts_with(R"({"resp":"OK")"))) ++errors;
            }
        });
    }
    for (auto& t : clients) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double q) {
        return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))];
    };
    const double cpu = process_cpu_us() - cpu_before;
    return Result{static_cast<double>(all.size()) / seconds, all.empty() ? 0.0 : cpu / all.size(), pct(0.50),
                  pct(0.99), errors};
}

void BM_ServerLoad(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    char tmpl[] = "/tmp/kv_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path dir = tmpl;
    kvs::ServerConfig cfg;
    cfg.port = 0;
    cfg.data_dir = dir / "data";
    // A loop for every connection: a loop waiting on a commit holds up only its own client.
    cfg.threads = std::max(16, connections);
    // Each simulated player here sends far more than a person does; the limits are for people.
    cfg.rate_burst = 1e6;
    cfg.rate_per_second = 1e6;
    cfg.max_new_players_per_address = kPlayers;
    std::vector<Player> players(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        players[i] = {kvs::random_hex(32), std::to_string(i) + "KV20240101120000"};
    // The fixed page is as long as a download's reply; a first server tells how long that is.
    std::size_t reply_bytes = 0;
    {
        auto first = std::make_unique<kvs::GameServer>(cfg);
        if (first->start()) {
            Conn conn(first->port());
            conn.ask(upload_request(players[0], 2000), first->port());
            if (auto body = conn.ask(download_request(players[0]), first->port())) reply_bytes = body->size();
        }
    }
    std::filesystem::remove_all(cfg.data_dir);
    auto server = std::make_unique<kvs::GameServer>(cfg);
    server->serve_static(kStaticPath, std::string(reply_bytes, 'x'));
    if (reply_bytes == 0 || !server->start()) {
        state.SkipWithError("cannot start the server");
        return;
    }
    const int port = server->port();
    state.counters["reply_bytes"] = static_cast<double>(reply_bytes);
    {
        // Every player exists before the clock starts.
        Conn conn(port);
        for (const Player& p : players) conn.ask(upload_request(p, 2000), port);
    }

    for (auto _ : state) {
        Result fixed = run_phase({port}, players, connections, -1, 0);
        Result mix = run_phase({port}, players, connections, 0.25, 0);
        Result uploads = run_phase({port}, players, connections, 1.0, 0);
        Result paced = run_phase({port}, players, connections, 0.25, 10'000);
        state.SetIterationTime(4.0 * std::chrono::duration<double>(kPhase).count());
        state.counters["fixed_per_s"] = fixed.per_s;
        state.counters["fixed_cpu_us"] = fixed.cpu_us;
        state.counters["mix_per_s"] = mix.per_s;
        state.counters["mix_cpu_us"] = mix.cpu_us;
        state.counters["mix_ratio"] = fixed.per_s > 0 ? mix.per_s / fixed.per_s : 0;
        state.counters["mix_p99_ms"] = mix.p99_ms;
        state.counters["uploads_per_s"] = uploads.per_s;
        state.counters["uploads_cpu_us"] = uploads.cpu_us;
        state.counters["paced_per_s"] = paced.per_s;
        state.counters["paced_p50_ms"] = paced.p50_ms;
        state.counters["paced_p99_ms"] = paced.p99_ms;
        state.counters["errors"] =
            static_cast<double>(fixed.errors + mix.errors + uploads.errors + paced.errors);
    }
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_ServerLoad)
    ->Arg(8)
    ->Arg(32)
    ->Arg(128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One setting of BM_Processes: SQLite in one process, or PostgreSQL shared by `processes`.
struct Setup {
    const char* name;
    kvtest::Backend backend;
    int processes;
};

// The mix against each setup in turn, on fresh players; the counters name the setup.
void BM_Processes(benchmark::State& state) {
    constexpr int kConnections = 32;
    const Setup setups[] = {{"sqlite_1", kvtest::Backend::sqlite, 1},
                            {"pg_1", kvtest::Backend::postgresql, 1},
                            {"pg_2", kvtest::Backend::postgresql, 2},
                            {"pg_4", kvtest::Backend::postgresql, 4}};
    if (kvtest::postgres_base_url().empty()) {
        state.SkipWithError(
            "KV_TEST_POSTGRES is not set: run eval \"$(scripts/pg-temp start --durable)\" first");
        return;
    }
    for (auto _ : state) {
        for (const Setup& s : setups) {
            kve2e::TempDir dir;
            auto db = kvtest::TestDatabase::make(s.backend);
            const std::string conf = dir.path() + "/server.conf";
            {
                // Simulated players send far more than people do; the limits are for people.
                std::ofstream f(conf);
                f << "rate_burst = 1000000\nrate_per_second = 1000000\nmax_new_players_per_address = "
                  << kPlayers << "\n";
                if (s.backend == kvtest::Backend::postgresql) f << "database = " << db->url() << "\n";
            }
            std::vector<std::unique_ptr<kve2e::ServerProcess>> servers;
            std::vector<int> ports;
            for (int i = 0; i < s.processes; ++i) {
                servers.push_back(std::make_unique<kve2e::ServerProcess>(
                    dir.path() + "/data" + std::to_string(i), std::vector<std::string>{"--config", conf}));
                if (!servers.back()->started()) {
                    state.SkipWithError(servers.back()->error().c_str());
                    return;
                }
                ports.push_back(servers.back()->port());
            }
            std::vector<Player> players(kPlayers);
            for (int i = 0; i < kPlayers; ++i)
                players[i] = {kvs::random_hex(32), std::to_string(i) + "KV20240101120000"};
            {
                Conn conn(ports[0]);
                for (const Player& p : players) conn.ask(upload_request(p, 2000), ports[0]);
            }
            Result mix = run_phase(ports, players, kConnections, 0.25, 0);
            state.counters[std::string(s.name) + "_per_s"] = mix.per_s;
            state.counters[std::string(s.name) + "_p99_ms"] = mix.p99_ms;
            state.counters[std::string(s.name) + "_errors"] = static_cast<double>(mix.errors);
        }
        state.SetIterationTime(4.0 * std::chrono::duration<double>(kPhase).count());
    }
}

BENCHMARK(BM_Processes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
