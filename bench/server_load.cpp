// Load on the real server over loopback: 1,000 players mixing village downloads and uploads.
// Reports requests per second and latency percentiles. Target: >= 5,000 requests/s, p99 < 20 ms.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "protocol/endpoints.hpp"
#include "server/http/game_server.hpp"
#include "server/http/identity.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using proto::Ep;

constexpr int kPlayers = 1000;
constexpr auto kDuration = std::chrono::seconds(5);
const std::string kToken = "kvgat3watch";

struct Player {
    std::string key;
    std::string pid;
    int gold = 2000;
};

std::string upload_body(const Player& p) {
    return proto::build_body(proto::endpoint(Ep::sendVillage1Info),
                             {{"name", "Lord" + p.pid.substr(0, 4)},
                              {"pid", p.pid},
                              {"gold", std::to_string(p.gold)},
                              {"pop1", "250"},
                              {"sp1", "40"},
                              {"w1", "1"},
                              {"t1", "2"},
                              {"level1", "8"},
                              {"vers", "1.1..94"},
                              {"ip", "127.0.0.1"},
                              {"house", "4"},
                              {"pitch", "2"},
                              {"arrows", "120"},
                              {"shield", "60"},
                              {"bow", "1"}},
                             kToken);
}

std::string download_body(const Player& p) {
    return proto::build_body(proto::endpoint(Ep::getPlayerVillage),
                             {{"pid", p.pid}, {"pvn", "1"}, {"collect", "0"}}, kToken);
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
    cfg.threads = connections + 8;
    // Each simulated player here sends far more than a person does; the per-key limit is for people.
    cfg.rate_burst = 1e6;
    cfg.rate_per_second = 1e6;
    cfg.max_new_players_per_address = kPlayers;
    auto server = std::make_unique<kvs::GameServer>(cfg);
    if (!server->start()) {
        state.SkipWithError("cannot start the server");
        return;
    }
    const int port = server->port();
    const std::string up_path = "/Korvandel/Player/sendVillage1Info.php";
    const std::string down_path = "/Korvandel/Player/getPlayerVillage.php";

    std::vector<Player> players(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        players[i] = {kvs::random_hex(32), std::to_string(i) + "KV20240101120000"};
    {
        // Every player exists before the clock starts.
        httplib::Client cli("127.0.0.1", port);
        cli.set_keep_alive(true);
        for (const Player& p : players)
            cli.Post(up_path.c_str(), {{"Authorization", "Bearer " + p.key}}, upload_body(p),
                     "application/x-www-form-urlencoded");
    }

    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
        std::atomic<long> errors{0};
        std::atomic<long> uploads{0};
        const auto start = Clock::now();
        const auto end = start + kDuration;
        std::vector<std::thread> clients;
        for (int c = 0; c < connections; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client cli("127.0.0.1", port);
                cli.set_keep_alive(true);
                cli.set_tcp_nodelay(true);
                std::mt19937 rng(static_cast<unsigned>(c) * 7919u + 1u);
                auto& lat = latencies[static_cast<std::size_t>(c)];
                lat.reserve(200'000);
                // Each connection plays its own share of the players, one request after another.
                while (Clock::now() < end) {
                    int i = c + connections * static_cast<int>(rng() % (kPlayers / connections));
                    Player& p = players[static_cast<std::size_t>(i)];
                    bool up = rng() % 10 < 4;
                    if (up) p.gold += 10;
                    httplib::Headers h = {{"Authorization", "Bearer " + p.key}};
                    auto t0 = Clock::now();
                    auto res =
                        up ? cli.Post(up_path.c_str(), h, upload_body(p), "application/x-www-form-urlencoded")
                           : cli.Post(down_path.c_str(), h, download_body(p),
                                      "application/x-www-form-urlencoded");
                    auto t1 = Clock::now();
                    lat.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    if (!res || res->status != 200 || !res->body.starts_with(R"({"resp":"OK")")) ++errors;
                    if (up) ++uploads;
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
        state.SetIterationTime(seconds);
        state.counters["requests"] = static_cast<double>(all.size());
        state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
        state.counters["upload_share"] = all.empty() ? 0 : static_cast<double>(uploads) / all.size();
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["max_ms"] = all.empty() ? 0 : all.back();
        state.counters["errors"] = static_cast<double>(errors);
    }
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_ServerLoad)->Arg(8)->Arg(32)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
