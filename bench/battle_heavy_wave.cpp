// Headless frames per second of the heaviest battle: level 25's hundred counted enemies on the field at
// once, rising Skeletons and enemy spearmen besides so every kind is there, twenty spearmen thrown out,
// the wall up, the explosive tower throwing rocks, burning pitch, and the hero keeping arrows in flight.
#include <benchmark/benchmark.h>

#include "battle/eagle.hpp"
#include "battle/en_spearman.hpp"
#include "battle/enemy.hpp"
#include "battle/hero.hpp"
#include "battle/objRock.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_explosion.hpp"
#include "battle/obj_fortress.hpp"
#include "battle/obj_oil.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle/waves.hpp"
#include "bench/peak_memory.hpp"
#include "tests/battle/battle_world.hpp"

namespace {

using namespace kv;

using kvbench::max_rss_kib;

// The field with the whole wave on it: every moment of level 25 at once.
void set_up(kvtest::BattleWorld& w) {
    GameState& s = gs();
    s.lvl = 25;
    s.wall = 1;
    s.TowerLevel = 4;
    s.arrow = 1;
    s.recruit_spearman = 20;
    s.arrow_left = 100000;
    obj_fortress* f = w.enter_battle();
    for (int i = 0; i < 20; ++i) f->on_press();
    // Five puddles in front of the wall, burning from the start.
    for (int i = 0; i < 5; ++i) w.game().create<obj_oil>(240 + 56 * i, 306 - 10 * i);
    w.start_fight();
    w.game().first<obj_controller>()->timeline_stop();
    for (const WaveMoment& m : wave_table().find(25)->moments) run_moment(m);
    for (int i = 0; i < 5; ++i) {
        w.game().create<obj_skeleton_create>(500 + 20 * i, 180 + 25 * i);
        w.game().create<obj_en_spearman_walking>(300 + 30 * i, 160 + 30 * i);
    }
    for (obj_oil* o : w.game().all<obj_oil>()) o->ignite();
}

void BM_HeavyWave(benchmark::State& state) {
    kvtest::BattleWorld w;
    set_up(w);
    long long frames = 0;
    double enemies = 0, arrows = 0, rocks = 0, fires = 0;
    for (auto _ : state) {
        // A hero's arrow every third frame, with the power of a held button.
        if (frames % 3 == 0) {
            gs().p = 10 + double(frames % 21);
            w.game().create<obj_arrow>(88, 135);
        }
        w.game().run_frame();
        ++frames;
        // Eagles carry no hit points but are on the field all the same.
        enemies += w.game().count<EnemyForm>() + w.game().count<obj_eagle>();
        arrows += w.game().count<obj_arrow>();
        rocks += w.game().count<objRock>() + w.game().count<obj_explosion>();
        fires += w.game().count<obj_oil_fire>();
        // The wave thins out as it is shot down; put it back whole now and then.
        if (frames % 200 == 0) {
            state.PauseTiming();
            set_up(w);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["enemies"] = enemies / double(frames);
    state.counters["arrows_in_flight"] = arrows / double(frames);
    state.counters["rocks_and_explosions"] = rocks / double(frames);
    state.counters["fires"] = fires / double(frames);
    state.counters["spearmen"] =
        double(w.game().count<obj_spearman_walking>() + w.game().count<obj_spearman_attack>());
    state.counters["max_rss_kib"] = double(max_rss_kib());
}
BENCHMARK(BM_HeavyWave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
