// A headless game with the start-up rooms and fake services, for the start-up and server-link scenarios.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/client_config.hpp"
#include "core/game_entry.hpp"
#include "core/game_state.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"
#include "engine/services/browser.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/fake_settings.hpp"
#include "engine/services/os.hpp"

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

// Always draws the number it is told, so guest ids are known in advance.
class FixedRandom : public eng::Random {
  public:
    int next = 1234;
    double real(double hi) override { return hi / 2; }
    int whole(int lo, int hi) override { return next < lo ? lo : next > hi ? hi : next; }
    void seed(std::uint64_t) override {}
};

// The local time every scenario starts at: 2024-03-07 09:05:02.
class FixedClock : public eng::FakeClock {
  public:
    FixedClock() { set_local(eng::LocalTime{2024, 3, 7, 9, 5, 2}); }
};
using DesktopOs = eng::DesktopOs;
using RecBrowser = eng::FakeBrowser;
using RecPlatform = eng::FakePlatform;

struct CoreWorld {
    eng::FakeTransport http;
    MemSettings settings;
    FixedClock clock;
    FixedRandom random;
    DesktopOs os;
    RecBrowser browser;
    RecPlatform platform;
    eng::TestWorld world;

    // With the game's rooms the start screen comes first; without them an empty 640x480 room stands in,
    // with the state at its defaults, for objects a test makes itself.
    explicit CoreWorld(bool game_rooms = true) : world(services()) {
        kv::cfg() = kv::ClientConfig{};
        if (game_rooms) {
            kv::add_game_rooms(world.game());
        } else {
            eng::RoomDef blank;
            blank.name = "rm_blank";
            world.game().add_room(std::move(blank));
            kv::reset_game_state();
        }
    }
    eng::Services services() {
        eng::Services s;
        s.http = &http;
        s.settings = &settings;
        s.clock = &clock;
        s.random = &random;
        s.os = &os;
        s.browser = &browser;
        s.platform = &platform;
        return s;
    }
    eng::Game& game() { return world.game(); }
    void start() { world.start(); }
    void run(int n) { world.run_frames(n); }

    // Answers the address lookup with the default address kept (as the local server does).
    void answer_lookup(const std::string& text = R"({"resp":"OK","kv_url":"http://127.0.0.1:8642"})") {
        if (const eng::FakeRequest* r = http.last_to("getKorvandelURL.php")) http.answer(r->handle, text);
    }
};

}  // namespace kvtest
