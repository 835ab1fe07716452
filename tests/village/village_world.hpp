// A headless game for the main-page scenarios: the game's rooms or two bare ones (rm_0 and rm_tasks),
// fake services, a scripted name prompt, and helpers to answer the village download.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/client_config.hpp"
#include "core/game_entry.hpp"
#include "core/game_state.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"

namespace vtest {

class MemSettings : public eng::Settings {
  public:
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::string read_text(const std::string& section, const std::string& key,
                          const std::string& def) override {
        auto it = values.find({section, key});
        return it == values.end() ? def : it->second;
    }
    double read_number(const std::string& section, const std::string& key, double def) override {
        auto it = values.find({section, key});
        return it == values.end() ? def : std::atof(it->second.c_str());
    }
    bool write_text(const std::string& section, const std::string& key, const std::string& value) override {
        values[{section, key}] = value;
        return true;
    }
    bool write_number(const std::string& section, const std::string& key, double value) override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", value);
        values[{section, key}] = buf;
        return true;
    }
    std::string get(const std::string& key) const {
        auto it = values.find({"Save", key});
        return it == values.end() ? "" : it->second;
    }
};

class FixedClock : public eng::Clock {
  public:
    std::int64_t now() override { return 1709802302; }
    eng::LocalTime local() override { return {2024, 3, 7, 9, 5, 2}; }
};

// Whole numbers come from a list (then its last one again); reals are always the middle.
class ListRandom : public eng::Random {
  public:
    std::deque<int> wholes{4711};
    double real(double hi) override { return hi / 2; }
    int whole(int lo, int hi) override {
        int v = wholes.front();
        if (wholes.size() > 1) wholes.pop_front();
        return v < lo ? lo : v > hi ? hi : v;
    }
    void seed(std::uint64_t) override {}
};

class DesktopOs : public eng::Os {
  public:
    eng::OsKind kind() override { return eng::OsKind::Desktop; }
};

// The modal name prompt answers from a script and remembers what it was asked.
class ScriptedDialogs : public eng::Dialogs {
  public:
    struct Asked {
        std::string text, def;
    };
    std::deque<std::string> answers;  // "" when it runs out
    std::vector<Asked> asked;
    std::vector<std::string> messages;
    void show_message(const std::string& text) override { messages.push_back(text); }
    bool show_question(const std::string&) override { return false; }
    std::string get_string(const std::string& text, const std::string& def) override {
        asked.push_back({text, def});
        if (answers.empty()) return "";
        std::string a = answers.front();
        answers.pop_front();
        // A script line "<default>" keeps what the prompt offered.
        return a == "<default>" ? def : a;
    }
    int get_string_async(const std::string&, const std::string&) override { return 0; }
    std::vector<eng::DialogReply> poll() override { return {}; }
};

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

struct VillageWorld {
    eng::FakeTransport http;
    MemSettings settings;
    FixedClock clock;
    ListRandom random;
    DesktopOs os;
    ScriptedDialogs dialogs;
    RecPlatform platform;
    eng::TestWorld world;

    // With the game's rooms the start screen comes first; without them rm_0 and rm_tasks stand empty
    // and the state is at its defaults, for objects a test makes itself.
    explicit VillageWorld(bool game_rooms = false) : world(services()) {
        kv::cfg() = kv::ClientConfig{};
        if (game_rooms) {
            kv::add_game_rooms(world.game());
        } else {
            for (const char* name : {"rm_0", "rm_tasks"}) {
                eng::RoomDef r;
                r.name = name;
                world.game().add_room(std::move(r));
            }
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
        s.dialogs = &dialogs;
        s.platform = &platform;
        return s;
    }
    eng::Game& game() { return world.game(); }
    void start() { world.start(); }
    void run(int n) { world.run_frames(n); }

    int downloads() const { return http.count_to("getPlayerVillage.php"); }
    // Answers the latest village download; it is applied in the next frame.
    bool answer_download(const std::string& json) {
        const eng::FakeRequest* r = http.last_to("getPlayerVillage.php");
        return r && http.answer(r->handle, json);
    }
    // A text command drawn exactly so in the last frame, or null.
    const eng::DrawCmd* text(const std::string& t) const {
        for (const eng::DrawCmd* c : world.texts())
            if (c->text == t) return c;
        return nullptr;
    }
    const eng::DrawCmd* text_at(double x, double y) const {
        for (const eng::DrawCmd* c : world.texts())
            if (c->x == x && c->y == y) return c;
        return nullptr;
    }
};

}  // namespace vtest
