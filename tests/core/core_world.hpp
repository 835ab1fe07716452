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

namespace kvtest {

// The settings file in memory; write_number keeps the number as given.
class MemSettings : public eng::Settings {
  public:
    std::map<std::pair<std::string, std::string>, std::string> values;
    int writes = 0;
    std::string read_text(const std::string& section, const std::string& key,
                          const std::string& def) override {
        auto it = values.find({section, key});
        return it == values.end() ? def : it->second;
    }
    double read_number(const std::string& section, const std::string& key, double def) override {
        auto it = values.find({section, key});
        if (it == values.end()) return def;
        try {
            return std::stod(it->second);
        } catch (...) {
            return def;
        }
    }
    bool write_text(const std::string& section, const std::string& key, const std::string& value) override {
        ++writes;
        values[{section, key}] = value;
        return true;
    }
    bool write_number(const std::string& section, const std::string& key, double value) override {
        ++writes;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", value);
        values[{section, key}] = buf;
        return true;
    }
    bool has(const std::string& key) const { return values.count({"Save", key}) > 0; }
    std::string get(const std::string& key) const {
        auto it = values.find({"Save", key});
        return it == values.end() ? "" : it->second;
    }
    void set(const std::string& key, const std::string& v) { values[{"Save", key}] = v; }
};

class FixedClock : public eng::Clock {
  public:
    eng::LocalTime t{2024, 3, 7, 9, 5, 2};
    std::int64_t now() override { return 1709802302; }
    eng::LocalTime local() override { return t; }
};

class FixedRandom : public eng::Random {
  public:
    int next = 1234;
    double real(double hi) override { return hi / 2; }
    int whole(int lo, int hi) override { return next < lo ? lo : next > hi ? hi : next; }
    void seed(std::uint64_t) override {}
};

class DesktopOs : public eng::Os {
  public:
    eng::OsKind k = eng::OsKind::Desktop;
    eng::OsKind kind() override { return k; }
};

class RecBrowser : public eng::Browser {
  public:
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

// Records the banner calls; nothing else is asked of it here.
class RecPlatform : public eng::Platform {
  public:
    int banner_hides = 0;
    void push_register() override {}
    void ad_load_rewarded() override {}
    bool ad_rewarded_ready() override { return false; }
    void ad_show_rewarded() override {}
    void ad_show_banner(int) override {}
    void ad_hide_banner() override { ++banner_hides; }
    bool ad_banner_visible() override { return false; }
    void store_purchase(const std::string&) override {}
    std::optional<eng::StorePurchase> store_purchase_details(int) override { return std::nullopt; }
    void store_consume(const std::string&) override {}
    std::vector<eng::PlatformEvent> poll() override { return {}; }
};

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
