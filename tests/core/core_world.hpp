// A headless game with the start-up rooms and fake services, for the start-up and server-link scenarios.
#pragma once

#include <cstdint>
#include <string>

#include "engine/services/browser.hpp"
#include "tests/support/game_world.hpp"

namespace kvtest {

// Always draws the number it is told, so guest ids are known in advance.
class FixedRandom : public eng::Random {
  public:
    int next = 1234;
    double real(double hi) override { return hi / 2; }
    int whole(int lo, int hi) override { return next < lo ? lo : next > hi ? hi : next; }
    void seed(std::uint64_t) override {}
};

struct CoreWorld : GameWorld {
    FixedRandom random;
    eng::FakeBrowser browser;

    // With the game's rooms the start screen comes first; without them an empty 640x480 room stands in,
    // with the state at its defaults, for objects a test makes itself.
    explicit CoreWorld(bool game_rooms = true) {
        clock.set_local(kScenarioStart);
        wire(random, browser);
        if (game_rooms)
            add_game_rooms();
        else
            add_bare_rooms({"rm_blank"});
    }

    // Answers the address lookup with the default address kept (as the local server does).
    void answer_lookup(const std::string& text = R"({"resp":"OK","kv_url":"http://127.0.0.1:8642"})") {
        if (const eng::FakeRequest* r = http.last_to("getKorvandelURL.php")) http.answer(r->handle, text);
    }
};

}  // namespace kvtest
