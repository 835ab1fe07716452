// The headless game the scenario tests build on: the fakes nearly every scenario wires, the game's rooms
// or bare ones, and shorthands to run frames and read what the last frame showed and played.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/fake_settings.hpp"
#include "engine/services/os.hpp"
#include "game/game_entry.hpp"

namespace kvtest {

// The settings file in memory, with a write count and shorthands for section Save.
class MemSettings : public eng::FakeSettings {
  public:
    int writes = 0;
    bool write_text(const std::string& section, const std::string& key, const std::string& value) override {
        ++writes;
        return FakeSettings::write_text(section, key, value);
    }
    bool write_number(const std::string& section, const std::string& key, double value) override {
        ++writes;
        return FakeSettings::write_number(section, key, value);
    }
    std::string get(const std::string& key) const {
        auto it = values.find({"Save", key});
        return it == values.end() ? "" : it->second;
    }
    void set(const std::string& key, const std::string& v) { values[{"Save", key}] = v; }
};

// The local time the start-up and main-page scenarios begin at: 2024-03-07 09:05:02.
inline const eng::LocalTime kScenarioStart{2024, 3, 7, 9, 5, 2};

// The transport, settings, clock, OS and platform are wired from the start and the client configuration is
// at its defaults; a fixture adds its rooms, wires its own fakes (random source, dialogs...) and may start.
class GameWorld {
  public:
    eng::FakeTransport http;
    MemSettings settings;
    eng::FakeClock clock;
    eng::DesktopOs os;
    eng::FakePlatform platform;
    eng::TestWorld world;

    GameWorld() : world(eng::services_of(http, settings, clock, os, platform)) {
        kv::cfg() = kv::ClientConfig{};
        kv::register_game_parts();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The game's rooms, the start screen first.
    void add_game_rooms() { kv::add_game_rooms(game()); }
    // Empty 640x480 rooms (setup may add to each definition) and the state at its defaults, for objects
    // a test makes itself.
    void add_bare_rooms(std::initializer_list<const char*> names,
                        const std::function<void(eng::RoomDef&)>& setup = {}) {
        for (const char* name : names) {
            eng::RoomDef r;
            r.name = name;
            if (setup) setup(r);
            game().add_room(std::move(r));
        }
        kv::reset_game_state();
    }
    // Puts the fixture's own fakes in the slots of the interfaces they implement; before the start.
    template <class... S>
    void wire(S&... fakes) {
        (eng::plug(game().services(), fakes), ...);
    }

    eng::Game& game() { return world.game(); }
    void start() { world.start(); }
    void run(int n) { world.run_frames(n); }

    const eng::DrawCmd* text(const std::string& t) const { return world.text(t); }
    const eng::DrawCmd* text_at(double x, double y) const { return world.text_at(x, y); }
    std::string setting(const std::string& key) const { return settings.get(key); }
    // How many times the sound was started so far.
    int plays(kv::Sound s) {
        int id = game().assets().sound(kv::sound_name(s));
        return id < 0 ? 0 : world.audio().plays(id);
    }
};

}  // namespace kvtest
