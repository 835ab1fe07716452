// From nothing to the game's first frame on the screen, with the built art: the manifests read, the
// window and its renderer made, the game's rooms registered, the first frame drawn (its pictures loaded
// from the build's assets/ folder) and shown. The game must show it within a second of its start.
// Runs on the display in DISPLAY (Xvfb will do), else on SDL's dummy video driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/game.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"
#include "engine/sdl/sdl_backend.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/fake_settings.hpp"
#include "engine/services/os.hpp"
#include "game/game_entry.hpp"

namespace {

void BM_FirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        eng::FakeTransport http;
        eng::FakeSettings settings;
        eng::FakeClock clock;
        eng::DesktopOs os;
        eng::FakePlatform platform;
        eng::Assets assets;
        std::string err;
        if (!assets.load(KV_CONTENT_DIR, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        eng::SdlOptions so;
        so.pacing = false;
        auto window = eng::SdlBackend::create(so, &err);
        if (!window) {
            state.SkipWithError(err.c_str());
            return;
        }
        eng::Game game(*window, eng::services_of(http, settings, clock, os, platform), std::move(assets));
        kv::register_game_parts();
        if (!kv::register_game(game, {}, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        game.start();
        game.run_frame();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
