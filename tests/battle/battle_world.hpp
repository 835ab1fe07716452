// A headless battle field: the game's state at its defaults, fake services, the waves loaded, and helpers
// to set a battle up the way the main page's Go to battle does.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/enemy.hpp"
#include "battle/objTower.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_controller.hpp"
#include "battle/obj_fortress.hpp"
#include "battle/waves.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/seeded_random.hpp"
#include "tests/support/game_world.hpp"

namespace kvtest {

class RecordingDialogs : public eng::Dialogs {
  public:
    std::vector<std::string> messages;
    void show_message(const std::string& text) override { messages.push_back(text); }
    bool show_question(const std::string&) override { return false; }
    std::string get_string(const std::string&, const std::string& def) override { return def; }
    int get_string_async(const std::string&, const std::string&) override { return 0; }
    std::vector<eng::DialogReply> poll() override { return {}; }
};

struct BattleWorld : GameWorld {
    eng::SeededRandom random;  // seeded, so a run repeats exactly
    RecordingDialogs dialogs;

    static constexpr double kFortressX = 65, kFortressY = 335;

    explicit BattleWorld(std::uint64_t seed = 7) : random(seed) {
        wire(random, dialogs);
        add_bare_rooms({"rm_0", "rmHighScore"});
        kv::GameState& s = kv::gs();
        s.PlayerId = "1234KV20240307090502";
        s.lvl = 0;
        std::string why;
        if (!kv::load_waves(KV_CONTENT_DIR, &why)) throw std::runtime_error(why);
        world.start();
    }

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
    // Straight to the fight, without a wave and without the tower: for tests that place their own enemies
    // (and their own tower).
    kv::obj_controller* quiet_fight() {
        kv::gs().lvl = 0;
        enter_battle();
        kv::obj_controller* c = start_fight();
        if (c) c->timeline_stop();
        // The wave's first moment ran with the controller's first step.
        for (eng::Instance* e : game().all<kv::EnemyForm>()) e->destroy();
        for (eng::Instance* t : game().all<kv::objTower>()) t->destroy();
        return c;
    }

    // An enemy that stays where it is put: no start, no walk (it still stops, strikes and dies).
    template <class T>
    T* standing(double x, double y) {
        T* t = game().create<T>(x, y);
        t->set_timer(kv::EnemyWalker::kTimerStart, 0);
        t->set_speed(0);
        return t;
    }
    // A hero's arrow hanging at a point, to touch whatever stands there next frame.
    kv::obj_arrow* arrow_at(double x, double y) {
        kv::obj_arrow* a = game().create<kv::obj_arrow>(x, y);
        a->set_speed(0);
        a->gravity = 0;
        return a;
    }

    int sounding(kv::Sound s) { return world.audio().sounding(game().assets().sound(kv::sound_name(s))); }

    // The OK answer to every village upload.
    static constexpr const char* kUploadOk = R"({"resp":"OK"})";
};

}  // namespace kvtest
