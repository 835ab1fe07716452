// Headless frames per second of the loaded world map with many armies on their way: the march layer
// drawing 1,000 marches between villages and the four castles ten armies each, on top of the 830
// instances of the map.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/peak_memory.hpp"
#include "core/game_state.hpp"
#include "map/obj_castle.hpp"
#include "map/obj_draw_attacks.hpp"
#include "tests/map/march_world.hpp"

namespace {

using namespace kv;

// Marches from slot to slot across the world, each somewhere on its way.
std::string many_marches(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        const int from = 1 + i % 800, to = 1 + (i * 37 + 400) % 800;
        if (i) out += "~";
        out += std::to_string(maptest::slot_x(from)) + "|" + std::to_string(maptest::slot_y(from)) + "|" +
               std::to_string(maptest::slot_x(to)) + "|" + std::to_string(maptest::slot_y(to)) + "|attack|" +
               std::to_string(i % 600);
    }
    return out;
}

std::string castle_marches(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i) out += "~";
        out += std::to_string(500 + i * 300) + "|" + std::to_string(400 + i * 200) + "|" + std::to_string(i) +
               "|" + std::to_string(i * 20);
    }
    return out;
}

void BM_MapMarches(benchmark::State& state) {
    const int marches = int(state.range(0));
    maptest::ReadyMap w;
    gs().lvl = 12;
    gs().villages = 1;
    w.load_to_ready();
    w.answer_rally_points("rp1,1,Ann,100,2,900,800|rp5,2,Bob,50,1,4900,800|");
    w.run(1 + obj_get_RP::kApplyDelay);
    w.answer_last("getAllAttacks.php", many_marches(marches));
    for (int n = 1; n <= obj_castle::kCount; ++n)
        w.answer_last("getCastle" + std::to_string(n) + "Attacks.php", castle_marches(10));
    w.run(2);
    long long commands = 0, frames = 0;
    for (auto _ : state) {
        w.game().run_frame();
        commands += (long long)w.world.frame().list.cmds.size();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(commands) / double(frames);
    state.counters["max_rss_kib"] = double(kvbench::max_rss_kib());
}
BENCHMARK(BM_MapMarches)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
