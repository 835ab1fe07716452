// The region list getAllVillages with all 200 slots of the region taken, asked over loopback as the
// map asks it. Target: at least 5,000 replies a second.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "protocol/endpoints.hpp"
#include "server/http/game_server.hpp"
#include "server/http/identity.hpp"
#include "server/rules/village_settle.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// How long each client goes on starting requests; one begun just before the limit is still
// finished.
constexpr auto kDuration = std::chrono::seconds(4);

void BM_RegionList(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kv_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path dir = tmpl;
    kvs::ServerConfig cfg;
    // Port 0 lets the system choose a free port; the clients ask the server for the real one after
    // start().
    cfg.port = 0;
    cfg.data_dir = dir / "data";
    cfg.threads = connections + 8;
    // All the load comes from one address with one key, so the limits are set far above what it
    // can reach.
    cfg.rate_burst = 1e9;
    cfg.rate_per_second = 1e9;
    auto server = std::make_unique<kvs::GameServer>(cfg);
    if (!server->start()) {
        state.SkipWithError("cannot start the server");
        return;
    }
    const std::string key = kvs::random_hex(32);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // Every slot of region 1 taken by a named player.
    server->storage().write([&](kvs::StorageTx& tx) {
        for (const kvs::SlotRecord& s : tx.slots()) {
            if (s.region != 1) continue;
            kvs::PlayerRecord p;
            p.id = std::to_string(s.vid) + "P";
            p.name = std::to_string(s.vid) + "Lord";
            p.created_ms = p.last_seen_ms = now;
            // Spreads the players over the values -1 to 4: vid 6 gives -1 and vid 11 gives 4.
            p.alliance_id = s.vid % 6 - 1;
            tx.put_player(p);
            kvs::VillageRecord v = kvs::default_village(p.id, 1, now);
            v.level = 5 + s.vid % 20;
            // The slot and its coordinates must come from the same record, so that the village
            // stands where its slot is.
            v.slot = s.vid, v.x = s.x, v.y = s.y;
            tx.put_village(v);
            // The storage gets the SHA-256 of the key, while the clients send the key itself in
            // their header.
            tx.bind_key(kvs::sha256_hex(key), p.id, now);
        }
        return true;
    });
    const proto::Endpoint& ep = proto::endpoint(proto::Ep::getAllVillages);
    const std::string path = std::string(proto::kPathPrefix) + std::string(ep.path);
    // Built once and then only read, so the client threads share it without a lock.
    const std::string body = proto::build_body(ep, {{"regionid", "1"}}, cfg.token);
    for (auto _ : state) {
        std::atomic<long> replies{0}, errors{0};
        const auto start = Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < connections; ++c) {
            clients.emplace_back([&] {
                // Each thread has a client of its own. Its connection is kept open, so the cost of
                // connecting is not paid again for each reply.
                httplib::Client cli("127.0.0.1", server->port());
                cli.set_keep_alive(true);
                cli.set_tcp_nodelay(true);
                httplib::Headers h = {{"Authorization", "Bearer " + key}};
                while (Clock::now() - start < kDuration) {
                    auto res = cli.Post(path.c_str(), h, body, "application/x-www-form-urlencoded");
                    // The result is tested before it is dereferenced, since a failed request has
                    // no response. A status of 200 is not enough: the body must hold exactly 200
                    // '|' characters, so a shortened list counts as an error.
                    if (!res || res->status != 200 ||
                        std::count(res->body.begin(), res->body.end(), '|') != 200)
                        ++errors;
                    ++replies;
                }
            });
        }
        for (auto& t : clients) t.join();
        // Measured after the joins, so the time taken by the last replies is in the divisor as
        // well as their number in the count.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["replies_per_s"] = static_cast<double>(replies) / seconds;
        state.counters["errors"] = static_cast<double>(errors);
    }
    // The server is stopped before its data folder is removed under it. The error code overload
    // keeps a failed removal from throwing.
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_RegionList)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
