// Headless frames per second of a busy room: 1,000 moving instances with timers, 100 of them colliding;
// and of a room of nothing but mutually colliding instances, 100, 1,000 or 10,000 of them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/peak_memory.hpp"
#include "engine/core/game.hpp"
#include "engine/headless/headless_backend.hpp"

namespace {

using namespace eng;

class Mover : public Instance {
  public:
    int ticks = 0;
    void on_create() override {
        sprite_index = game().assets().sprite("spr_bench");
        motion_set(double((id() * 37) % 360), 2);
        set_timer(0, 1 + id() % 10);
    }
    void on_timer(int) override {
        ++ticks;
        set_timer(0, 10);
    }
    void on_step() override {
        // Bounce inside the room, so the crowd stays in view.
        if (x < 0 || x > 640) set_hspeed(-hspeed());
        if (y < 0 || y > 480) set_vspeed(-vspeed());
    }
};

class Collider : public Mover {
  public:
    int hits = 0;
    void on_create() override {
        Mover::on_create();
        set_speed(0.5);
        on_collision_with<Collider>([this](Collider&) { ++hits; });
    }
    // Circles on the spot, so the pack stays together and keeps colliding.
    void on_step() override { set_direction(direction() + 12); }
};

using kvbench::max_rss_kib;

Assets bench_assets() {
    Assets assets;
    SpriteInfo s;
    s.name = "spr_bench";
    s.frames = 4;
    s.width = s.height = 16;
    s.origin_x = s.origin_y = 8;
    s.box = Rect{0, 0, 16, 16};
    assets.add_sprite(s);
    return assets;
}

void report(benchmark::State& state, Game& game) {
    long hits = 0;
    for (Collider* c : game.all<Collider>()) hits += c->hits;
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["instances"] = double(game.count<Instance>());
    state.counters["hits_per_frame"] = double(hits) / double(state.iterations() + 10);
    state.counters["max_rss_kib"] = double(max_rss_kib());
}

void BM_HeadlessFrames(benchmark::State& state) {
    HeadlessBackend backend;
    Game game(backend, Services{}, bench_assets());
    RoomDef room;
    room.name = "bench";
    // 900 movers over the room, 100 colliders packed 12 px apart so each overlaps its neighbours.
    for (int i = 0; i < 900; ++i) room.place<Mover>((i * 97) % 640, (i * 61) % 480);
    for (int i = 0; i < 100; ++i) room.place<Collider>(260 + (i % 10) * 12, 180 + (i / 10) * 12);
    game.add_room(room);
    game.start();
    game.run_frames(10);

    for (auto _ : state) game.run_frame();
    report(state, game);
}
BENCHMARK(BM_HeadlessFrames)->Unit(benchmark::kMicrosecond);

// The given number of colliders, each registered against all of its kind, in a square 12 px apart: each
// overlaps its eight neighbours.
void BM_CollidingFrames(benchmark::State& state) {
    HeadlessBackend backend;
    Game game(backend, Services{}, bench_assets());
    RoomDef room;
    const int n = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) room.place<Collider>(20 + (i % side) * 12, 20 + (i / side) * 12);
    game.add_room(room);
    game.start();
    game.run_frames(10);

    for (auto _ : state) game.run_frame();
    report(state, game);
}
BENCHMARK(BM_CollidingFrames)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
