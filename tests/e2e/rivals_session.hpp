// Two players' devices against one real server on loopback, taking turns: the server's movable clock, a
// player's device and one session of the game on it, with the ways through the screens the scenarios share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/enemy.hpp"
#include "battle/obj_controller.hpp"
#include "battle/obj_fortress.hpp"
#include "battle/obj_next.hpp"
#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/objBackFromHighScore.hpp"
#include "rivals/obj_highscore.hpp"
#include "rivals/obj_strongest_empires.hpp"
#include "rivals/rivals_rooms.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_txt.hpp"

namespace kve2e {

// The server's time: the wall clock, moved on by a lead the test can give it; the server reads it from
// its clock file, which every frame of the games brings up to date.
class ServerClock {
  public:
    explicit ServerClock(std::string file) : file_(std::move(file)) { tick(); }
    const std::string& file() const { return file_; }
    void lead_by(double seconds) {
        lead_ += seconds;
        tick();
    }
    void tick() const {
        double now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        std::ofstream out(file_ + ".new");
        out << std::fixed << now + lead_ << "\n";
        out.close();
        std::filesystem::rename(file_ + ".new", file_);
    }

  private:
    std::string file_;
    double lead_ = 0;
};

// A player's device: its own home folder, scripted prompts; each session is a fresh start of the game.
struct Player {
    TempDir home;
    std::string name, id;
    std::uint64_t seed;  // two phones never share a random source, so never a guest id
};

struct Session : Client {
    eng::FakeDialogs dialogs;
    eng::SeededRandom random;
    eng::Game& g;

    ServerClock& clock;

    Session(Player& p, const std::string& server, ServerClock& c)
        : Client(p.home.path()), random(p.seed), g(world.game()), clock(c) {
        wire(dialogs, random);
        // Past the training: Start leads to the main page.
        desk.settings().write_number("Save", "Experience", 1200);
        std::string error;
        EXPECT_TRUE(enter(server, &error)) << error;
    }
    template <class Pred>
    bool until(Pred pred) {
        return run_until(world, [&] {
            clock.tick();
            return pred();
        });
    }
    // The server takes a key's requests in a burst of 20 refilled at 5 a second of its clock; a test
    // that runs through pages within a few frames lets that much time pass first, as a player's taps would.
    void catch_breath() { clock.lead_by(kBreath); }
    static constexpr double kBreath = 4;
    bool idle() { return !g.exists<kv::obj_waiting>() && kv::gs().question_exist == 0; }
    bool in(const char* room) { return g.room() == g.room_id(room); }
    void tap(const eng::Instance* i) { world.tap(i->x, i->y); }
    // The main page built from a village download, nothing waiting on it.
    bool page_ready() {
        return in(kv::kMainRoom) && g.exists<kv::obj_GoToBattle>() && g.exists<kv::obj_txt>() && idle() &&
               !g.exists<kv::obj_get_new_village>();
    }

    // Start, then the main page with the server's village and its buttons.
    bool main_page() {
        world.start();
        if (!until([&] { return kv::gs().question_exist == 0 && !kv::gs().PlayerId.empty(); })) return false;
        world.tap(320, 280);
        if (!until([&] { return g.exists<kv::obj_GoToBattle>() && http.reply_from("getPlayerVillage.php"); }))
            return false;
        // The page's buttons follow the download; the start screen's unanswered guest upload could still
        // land after the upload the test makes next.
        return until([&] { return page_ready() && http.in_flight() == 0; });
    }
    // The warrior's name and a level, stored on the server; the main page is then built anew for that
    // level, as after the battles that would have brought it. From the map's level that page takes the
    // first village on the map; this waits until the page stands again with it.
    bool named(const std::string& name, int lvl) {
        kv::gs().name = name;
        kv::gs().lvl = lvl;
        g.create<kv::obj_send_and_save>(0, 0);
        if (!until([&] { return !g.exists<kv::obj_send_and_save>() && idle(); })) return false;
        g.room_goto(g.room_id(kv::kMainRoom));
        world.run_frames(1);
        return until([&] {
            return page_ready() && g.exists<kv::obj_go_to_map>() &&
                   (lvl < kv::obj_go_to_map::kMapLevel || kv::gs().villages > 0);
        });
    }
    // Into battle from the main page, the fight started and every enemy taken off the field at once,
    // with the points its kills would have brought.
    bool clear_the_field(long long points) {
        const kv::obj_GoToBattle* page = g.first<kv::obj_GoToBattle>();
        if (!page) return false;
        tap(page);
        if (!until([&] { return g.exists<kv::obj_fortress>(); })) return false;
        world.tap(370, 420);
        if (!until([&] { return g.exists<kv::obj_controller>(); })) return false;
        g.first<kv::obj_controller>()->timeline_stop();
        for (eng::Instance* e : g.all<kv::EnemyForm>()) e->destroy();
        kv::gs().military_points = points;
        kv::gs().en_left = 0;
        return true;
    }
    // The victory screen once the village is saved, and its release; true once the room is the one named.
    bool leave_victory_for(const char* room) {
        if (!until([&] { return g.exists<kv::obj_next>() && !g.exists<kv::obj_send_and_save>(); }))
            return false;
        world.run_frames(2);
        world.tap(320, 240);
        return until([&] { return in(room); });
    }
    // A battle won and on into the rankings.
    bool win_battle(long long points) {
        return clear_the_field(points) && leave_victory_for(kv::kRankingsRoom);
    }
    // Both rankings ready; the texts drawn in each half.
    bool rankings_ready() {
        return until([&] {
            const kv::obj_highscore* m = g.first<kv::obj_highscore>();
            const kv::obj_strongest_empires* e = g.first<kv::obj_strongest_empires>();
            return m && e && m->ready() && e->ready();
        });
    }
    bool shows_in_half(const std::string& text, bool right) {
        for (const eng::DrawCmd* t : world.texts())
            if (t->text == text && (t->x > 320) == right) return true;
        return false;
    }
    bool back_to_main_page() {
        tap(g.first<kv::objBackFromHighScore>());
        return until([&] { return page_ready(); });
    }
};

struct Rivals : ::testing::Test {
    TempDir data;
    ServerClock clock{data.path() + "/clock"};
    ServerProcess server{data.path(), {"--clock-file", clock.file()}};

    void SetUp() override { ASSERT_TRUE(server.started()) << server.error(); }
};

}  // namespace kve2e
