// A headless battle field: the game's state at its defaults, fake services, the waves loaded, and helpers
// to set a battle up the way the main page's Go to battle does.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/enemy.hpp"
#include "battle/obj_controller.hpp"
#include "battle/obj_fortress.hpp"
#include "battle/waves.hpp"
#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"

namespace kvtest {

// Seeded, so a run repeats exactly.
class SeededRandom : public eng::Random {
  public:
    explicit SeededRandom(std::uint64_t s = 7) { seed(s); }
    double real(double hi) override { return hi * double(next() >> 11) * (1.0 / 9007199254740992.0); }
    int whole(int lo, int hi) override {
        if (hi < lo) std::swap(lo, hi);
        return lo + int(next() % std::uint64_t(std::int64_t(hi) - lo + 1));
    }
    void seed(std::uint64_t s) override { state_ = s ? s : 0x9E3779B97F4A7C15ull; }

  private:
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ull;
    }
    std::uint64_t state_ = 1;
};

class MemorySettings : public eng::Settings {
  public:
    std::map<std::string, std::string> values;  // section Save only
    std::string read_text(const std::string&, const std::string& key, const std::string& def) override {
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    double read_number(const std::string&, const std::string& key, double def) override {
        auto it = values.find(key);
        return it == values.end() ? def : std::stod(it->second);
    }
    bool write_text(const std::string&, const std::string& key, const std::string& value) override {
        values[key] = value;
        return true;
    }
    bool write_number(const std::string&, const std::string& key, double value) override {
        values[key] = std::to_string(value);
        return true;
    }
};

class RecordingDialogs : public eng::Dialogs {
  public:
    std::vector<std::string> messages;
    void show_message(const std::string& text) override { messages.push_back(text); }
    bool show_question(const std::string&) override { return false; }
    std::string get_string(const std::string&, const std::string& def) override { return def; }
    int get_string_async(const std::string&, const std::string&) override { return 0; }
    std::vector<eng::DialogReply> poll() override { return {}; }
};

class RecordingPlatform : public eng::Platform {
  public:
    int reward_loads = 0;
    void push_register() override {}
    void ad_load_rewarded() override { ++reward_loads; }
    bool ad_rewarded_ready() override { return false; }
    void ad_show_rewarded() override {}
    void ad_show_banner(int) override {}
    void ad_hide_banner() override {}
    bool ad_banner_visible() override { return false; }
    void store_purchase(const std::string&) override {}
    std::optional<eng::StorePurchase> store_purchase_details(int) override { return std::nullopt; }
    void store_consume(const std::string&) override {}
    std::vector<eng::PlatformEvent> poll() override { return {}; }
};

struct BattleWorld {
    eng::FakeTransport http;
    MemorySettings settings;
    SeededRandom random;
    RecordingDialogs dialogs;
    RecordingPlatform platform;
    eng::TestWorld world;

    static constexpr double kFortressX = 65, kFortressY = 335;

    explicit BattleWorld(std::uint64_t seed = 7) : random(seed), world(services()) {
        kv::cfg() = kv::ClientConfig{};
        eng::RoomDef rm_0;
        rm_0.name = "rm_0";
        world.game().add_room(std::move(rm_0));
        eng::RoomDef rankings;
        rankings.name = "rmHighScore";
        world.game().add_room(std::move(rankings));
        kv::reset_game_state();
        kv::GameState& s = kv::gs();
        s.PlayerId = "1234KV20240307090502";
        s.lvl = 0;
        std::string why;
        if (!kv::load_waves(KV_CONTENT_DIR, &why)) throw std::runtime_error(why);
        world.start();
    }
    eng::Services services() {
        eng::Services s;
        s.http = &http;
        s.settings = &settings;
        s.random = &random;
        s.dialogs = &dialogs;
        s.platform = &platform;
        return s;
    }
    eng::Game& game() { return world.game(); }
    void run(int n) { world.run_frames(n); }

    // The battle field as the main page's Go to battle leaves it.
    kv::obj_fortress* enter_battle() {
        game().destroy_all();
        return game().create<kv::obj_fortress>(kFortressX, kFortressY);
    }
    // Releases Fight and runs until the fight's objects stand.
    kv::obj_controller* start_fight() {
        world.tap(370, 420);
        run(2 + kv::obj_fortress::kFightDelay);
        return game().first<kv::obj_controller>();
    }
    // Straight to the fight, without a wave: for tests that place their own enemies.
    kv::obj_controller* quiet_fight() {
        kv::gs().lvl = 0;
        enter_battle();
        kv::obj_controller* c = start_fight();
        if (c) c->timeline_stop();
        // The wave's first moment ran with the controller's first step.
        for (eng::Instance* e : game().all<kv::EnemyForm>()) e->destroy();
        return c;
    }

    int plays(kv::Sound s) { return world.audio().plays(game().assets().sound(kv::sound_name(s))); }
    int sounding(kv::Sound s) { return world.audio().sounding(game().assets().sound(kv::sound_name(s))); }

    // The OK answer to every village upload.
    static constexpr const char* kUploadOk = R"({"resp":"OK"})";
};

}  // namespace kvtest
