// A headless game for the main-page scenarios: the game's rooms or two bare ones (rm_0 and rm_tasks),
// fake services, a scripted name prompt, and helpers to answer the village download.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/game_world.hpp"

namespace vtest {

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

struct VillageWorld : kvtest::GameWorld {
    ListRandom random;
    ScriptedDialogs dialogs;

    // With the game's rooms the start screen comes first; without them rm_0 and rm_tasks stand empty
    // and the state is at its defaults, for objects a test makes itself.
    explicit VillageWorld(bool game_rooms = false) {
        clock.set_local(kvtest::kScenarioStart);
        wire(random, dialogs);
        if (game_rooms)
            add_game_rooms();
        else
            add_bare_rooms({"rm_0", "rm_tasks"});
    }

    int downloads() const { return http.count_to("getPlayerVillage.php"); }
    // Answers the latest village download; it is applied in the next frame.
    bool answer_download(const std::string& json) {
        const eng::FakeRequest* r = http.last_to("getPlayerVillage.php");
        return r && http.answer(r->handle, json);
    }
    // The banner hides the main page asked for.
    int banner_hides() const { return platform.count("ad_hide_banner"); }
};

}  // namespace vtest
