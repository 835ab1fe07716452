// A headless game for the main-page scenarios: the game's rooms or two bare ones (rm_0 and rm_tasks),
// fake services, a scripted name prompt, and helpers to answer the village download.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/client_config.hpp"
#include "core/game_entry.hpp"
#include "core/game_state.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/fake_settings.hpp"
#include "engine/services/os.hpp"

namespace vtest {

// The settings file in memory, with a shorthand for section Save.
class MemSettings : public eng::FakeSettings {
  public:
    std::string get(const std::string& key) const {
        auto it = values.find({"Save", key});
        return it == values.end() ? "" : it->second;
    }
};

// The local time every scenario starts at: 2024-03-07 09:05:02.
class FixedClock : public eng::FakeClock {
  public:
    FixedClock() { set_local(eng::LocalTime{2024, 3, 7, 9, 5, 2}); }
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

// Counts the banner hides the main page asks for.
class RecPlatform : public eng::FakePlatform {
  public:
    int banner_hides() const { return count("ad_hide_banner"); }
};

struct VillageWorld {
    eng::FakeTransport http;
    MemSettings settings;
    FixedClock clock;
    ListRandom random;
    eng::DesktopOs os;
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
