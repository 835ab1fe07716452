// A whole season as load: 1,000 simulated players over 30 simulated days, real requests over
// loopback, the clock moved fifteen minutes a step. Reports requests a second, p99 latency and the wall
// time (target: under 60 s), and whether the world's invariants held at the end. The argument: 0 one
// server on SQLite, 4 four servers on one PostgreSQL database (eval "$(scripts/pg-temp start --durable)"
// first), the requests spread over them.
#include <benchmark/benchmark.h>

#include "tests/support/season_sim.hpp"

namespace {

void BM_Season(benchmark::State& state) {
    const int servers = static_cast<int>(state.range(0));
    if (servers > 0 && kvtest::postgres_base_url().empty()) {
        state.SkipWithError("KV_TEST_POSTGRES is not set: no PostgreSQL cluster");
        return;
    }
    for (auto _ : state) {
        kvsim::SeasonConfig c;
        c.players = 1000;
        c.days = 30;
        c.threads = 8;
        // Fifteen-minute steps: the same requests a simulated day as ten-minute ones at 0.02.
        c.step_seconds = 900;
        c.act_chance = 0.03;
        c.check_every_hours = 0;
        if (servers > 0) {
            c.backend = kvtest::Backend::postgresql;
            c.servers = servers;
        }
        kvsim::SeasonResult r;
        try {
            kvsim::Season season(c);
            r = season.run();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(r.wall_seconds);
        state.counters["requests"] = static_cast<double>(r.requests);
        state.counters["req_per_s"] = static_cast<double>(r.requests) / r.request_seconds;
        state.counters["p50_ms"] = r.percentile(0.50);
        state.counters["p99_ms"] = r.percentile(0.99);
        state.counters["wall_s"] = r.wall_seconds;
        state.counters["marches"] = static_cast<double>(r.marches);
        state.counters["battles"] = static_cast<double>(r.battles);
        state.counters["errors"] = static_cast<double>(r.transport_errors);
        state.counters["broken_invariants"] = static_cast<double>(r.problems.size());
    }
}

BENCHMARK(BM_Season)->Arg(0)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
