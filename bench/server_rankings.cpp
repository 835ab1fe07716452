// The player rankings with 10,000 players: remaking the minute's snapshot (read every player and
// village, sort twice) and answering one ranking request from it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "server/rules/rankings.hpp"
#include "server/storage/sqlite/sqlite_storage.hpp"

namespace {

constexpr int kPlayers = 10'000;

struct World {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_bench_rank_" + std::to_string(::getpid()));
    std::unique_ptr<kvs::Storage> storage;
    // Fills the whole database in one write transaction, a player and his village at a time,
    // before either benchmark's timed loop starts.
    World() {
        std::filesystem::create_directories(dir);
        storage = kvs::open_sqlite_storage(dir / "k.db");
        storage->write([](kvs::StorageTx& tx) {
            for (int i = 0; i < kPlayers; ++i) {
                kvs::PlayerRecord p;
                p.id = std::to_string(i) + "KV20231114";
                // Every name is held by two players: 3 and 5003 are both "Lord3", and only the id
                // tells them apart.
                p.name = "Lord" + std::to_string(i % 5000);
                // 7919 shares no factor with 100,000, so the 10,000 scores are all different and
                // come out of order: player 12 gets 95,028 and player 13 gets 2,947.
                p.score = (i * 7919) % 100'000;
                tx.put_player(p);
                kvs::VillageRecord v;
                v.player_id = p.id;
                v.pop = 100 + i % 900;
                v.level = i % 27;
                tx.put_village(v);
            }
            return true;
        });
    }
    ~World() {
        // Members are destroyed only after this body has run, so the storage is closed by hand
        // before its folder is deleted.
        storage.reset();
        std::filesystem::remove_all(dir);
    }
};

// Built at the first call and shared by both benchmarks, which only read from it.
World& world() {
    static World w;
    return w;
}

void BM_RankingSnapshot(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        std::vector<kvs::RankedPlayer> players;
        // The read stands inside the loop because it is part of the measured cost.
        w.storage->read([&](kvs::StorageTx& tx) { players = tx.rivals().ranked_players(); });
        auto military = kvs::rank_players(players, false);
        auto empire = kvs::rank_players(players, true);
        benchmark::DoNotOptimize(military.data());
        benchmark::DoNotOptimize(empire.data());
    }
}
BENCHMARK(BM_RankingSnapshot)->Unit(benchmark::kMillisecond);

// Reading and sorting happen once, ahead of the loop, so only building the reply is timed.
void BM_RankingReplyFromSnapshot(benchmark::State& state) {
    World& w = world();
    std::vector<kvs::RankedPlayer> players;
    w.storage->read([&](kvs::StorageTx& tx) { players = tx.rivals().ranked_players(); });
    const auto ranked = kvs::rank_players(players, false);
    const std::string own = ranked.back().pid;  // the worst ranked: his line is looked for to the end
    for (auto _ : state) benchmark::DoNotOptimize(kvs::ranking_reply(ranked, 20, own));
}
BENCHMARK(BM_RankingReplyFromSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
