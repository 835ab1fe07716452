// Headless frames per second of the loaded world map while the player pans and zooms it: the 800 slots,
// the rally points, houses and controllers (about 830 instances), a mouse drag back and forth with the
// wheel zooming in and out, and two fingers pinching now and then.
#include <benchmark/benchmark.h>

#include "bench/peak_memory.hpp"
#include "core/game_state.hpp"
#include "tests/map/map_world.hpp"

namespace {

using namespace kv;

using kvbench::max_rss_kib;

// One round of 240 frames: drag right while zooming in, drag back while zooming out, then a pinch.
void script_round(eng::HeadlessBackend& b, long long f0) {
    b.press(f0, 100, 240);
    for (int i = 1; i < 60; ++i) {
        b.move(f0 + i, 100 + i * 6, 240 + (i % 7));
        if (i % 10 == 0) b.wheel(f0 + i, 1);
    }
    b.release(f0 + 60, 460, 240);
    b.press(f0 + 61, 460, 240);
    for (int i = 1; i < 60; ++i) {
        b.move(f0 + 61 + i, 460 - i * 6, 240);
        if (i % 10 == 0) b.wheel(f0 + 61 + i, -1);
    }
    b.release(f0 + 121, 100, 240);
    b.touch(f0 + 130, 0, 200, 240, true);
    b.touch(f0 + 131, 1, 300, 240, true);
    for (int i = 1; i < 90; ++i) {
        b.touch(f0 + 131 + i, 0, 200 - i, 240 + i / 3.0, true);
        b.touch(f0 + 131 + i, 1, 300 + i, 240 + i / 3.0, true);
    }
    b.touch(f0 + 225, 1, 389, 270, false);
    b.touch(f0 + 225, 0, 111, 270, false);
}

void BM_MapPanZoom(benchmark::State& state) {
    maptest::MapWorld w;
    GameState& s = gs();
    s.name = "Hero";
    s.lvl = 12;
    s.villages = 1;
    s.X = int(maptest::slot_x(101));
    s.Y = int(maptest::slot_y(101));
    w.enter_map();
    w.run(1);
    w.load_all({{101, "Hero"}, {5, "Ann"}, {333, "Bob"}, {777, "Cid"}});
    w.run(2);
    eng::HeadlessBackend& b = w.world.backend();
    long long frames = 0;
    double instances = 0;
    for (auto _ : state) {
        if (frames % 240 == 0) {
            state.PauseTiming();
            script_round(b, b.next_frame());
            state.ResumeTiming();
        }
        w.game().run_frame();
        ++frames;
        instances += double(w.game().instances().size());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["instances"] = instances / double(frames);
    state.counters["view_w"] = w.game().view(0).view.w;
    state.counters["max_rss_kib"] = double(max_rss_kib());
}
BENCHMARK(BM_MapPanZoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
