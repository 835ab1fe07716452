// End to end: two players against a real server on loopback. Each wins a battle that leads into the
// rankings, where both stand with their points; one writes to the other from a village's details, the other
// sees the badge on the main page, opens the conversation and answers.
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
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/objBackFromHighScore.hpp"
#include "rivals/obj_get_messages.hpp"
#include "rivals/obj_highscore.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_message_history.hpp"
#include "rivals/obj_pl_conv.hpp"
#include "rivals/obj_strongest_empires.hpp"
#include "rivals/rivals_rooms.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_txt.hpp"

namespace {

using namespace kv;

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
    kve2e::TempDir home;
    std::string name, id;
    std::uint64_t seed;  // two phones never share a random source, so never a guest id
};

struct Session : kve2e::Client {
    eng::FakeDialogs dialogs;
    eng::SeededRandom random;
    eng::Game& g;

    const ServerClock& clock;

    Session(Player& p, const std::string& server, const ServerClock& c)
        : Client(p.home.path()), random(p.seed), g(world.game()), clock(c) {
        wire(dialogs, random);
        // Past the training: Start leads to the main page.
        desk.settings().write_number("Save", "Experience", 1200);
        std::string error;
        EXPECT_TRUE(enter(server, &error)) << error;
    }
    template <class Pred>
    bool until(Pred pred) {
        return kve2e::run_until(world, [&] {
            clock.tick();
            return pred();
        });
    }
    bool idle() { return !g.exists<obj_waiting>() && gs().question_exist == 0; }
    bool in(const char* room) { return g.room() == g.room_id(room); }
    void tap(const eng::Instance* i) { world.tap(i->x, i->y); }

    // Start, then the main page with the server's village and its buttons.
    bool main_page() {
        world.start();
        if (!until([&] { return gs().question_exist == 0 && !gs().PlayerId.empty(); })) return false;
        world.tap(320, 280);
        if (!until([&] { return g.exists<obj_GoToBattle>() && http.reply_from("getPlayerVillage.php"); }))
            return false;
        // The page's buttons follow the download.
        return until([&] { return idle() && g.exists<obj_txt>(); });
    }
    // The warrior's name and a level past the inbox's lock, stored on the server; the main page is then
    // built anew for that level, as after the battles that would have brought it. From level 9 that page
    // takes the automatic first colony and is built once more when the server grants it.
    bool named(const std::string& name, int lvl) {
        gs().name = name;
        gs().lvl = lvl;
        g.create<obj_send_and_save>(0, 0);
        if (!until([&] { return !g.exists<obj_send_and_save>() && idle(); })) return false;
        g.room_goto(g.room_id(kMainRoom));
        return until([&] {
            return g.exists<obj_GoToBattle>() && g.exists<obj_go_to_map>() &&
                   !g.exists<obj_get_new_village>() && idle();
        });
    }
    // Into battle, the fight won with the points its kills would have brought, on into the rankings.
    bool win_battle(long long points) {
        const obj_GoToBattle* page = g.first<obj_GoToBattle>();
        if (!page) return false;
        tap(page);
        if (!until([&] { return g.exists<obj_fortress>(); })) return false;
        world.tap(370, 420);
        if (!until([&] { return g.exists<obj_controller>(); })) return false;
        g.first<obj_controller>()->timeline_stop();
        for (eng::Instance* e : g.all<EnemyForm>()) e->destroy();
        gs().military_points = points;
        gs().en_left = 0;
        if (!until([&] { return g.exists<obj_next>() && !g.exists<obj_send_and_save>(); })) return false;
        world.run_frames(2);
        world.tap(320, 240);
        return until([&] { return in(kRankingsRoom); });
    }
    // Both rankings ready; the texts drawn in each half.
    bool rankings_ready() {
        return until([&] {
            const obj_highscore* m = g.first<obj_highscore>();
            const obj_strongest_empires* e = g.first<obj_strongest_empires>();
            return m && e && m->ready() && e->ready();
        });
    }
    bool shows_in_half(const std::string& text, bool right) {
        for (const eng::DrawCmd* t : world.texts())
            if (t->text == text && (t->x > 320) == right) return true;
        return false;
    }
    bool back_to_main_page() {
        tap(g.first<objBackFromHighScore>());
        return until(
            [&] { return in(kMainRoom) && g.exists<obj_GoToBattle>() && g.exists<obj_txt>() && idle(); });
    }
};

struct Rivals : ::testing::Test {
    kve2e::TempDir data;
    ServerClock clock{data.path() + "/clock"};
    kve2e::ServerProcess server{data.path(), {"--clock-file", clock.file()}};

    void SetUp() override { ASSERT_TRUE(server.started()) << server.error(); }
};

TEST_F(Rivals, TwoPlayersRankAfterABattleEachAndWriteToEachOther) {
    Player a{{}, "Aldren", "", 1}, b{{}, "Brynja", "", 2};

    {
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        b.id = gs().PlayerId;
        ASSERT_TRUE(s.named(b.name, 10));
        // Winning level 10 leads into the rankings.
        ASSERT_TRUE(s.win_battle(120));
        ASSERT_TRUE(s.rankings_ready());
        s.world.run_frames(1);
        EXPECT_TRUE(s.shows_in_half(b.name, true));
        EXPECT_TRUE(s.shows_in_half("120", true));
        EXPECT_TRUE(s.shows_in_half(b.name, false));
    }

    {
        Session s(a, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        a.id = gs().PlayerId;
        ASSERT_NE(a.id, b.id);
        ASSERT_TRUE(s.named(a.name, 10));
        // Past the minute the server keeps its rankings.
        clock.lead_by(61);
        ASSERT_TRUE(s.win_battle(340));
        ASSERT_TRUE(s.rankings_ready());
        s.world.run_frames(1);
        // Both players with their Military Points, the own row in the ranking's green.
        for (const char* text : {"Aldren", "340", "Brynja", "120"})
            EXPECT_TRUE(s.shows_in_half(text, true)) << text;
        for (const char* text : {"Aldren", "Brynja"}) EXPECT_TRUE(s.shows_in_half(text, false)) << text;
        for (const eng::DrawCmd* t : s.world.texts()) {
            if (t->text != "Aldren" || t->x <= 320) continue;
            EXPECT_EQ(t->colour, eng::make_colour(0, 128, 0));
        }
        ASSERT_TRUE(s.back_to_main_page());

        // Brynja's village details on the map: its Message button asks for the text and sends it.
        gs().q = kind::showPlayerInfo;
        gs().click = b.id + "|1|250";
        obj_q* details = s.g.create<obj_q>(320, 210);
        details->arg1 = b.id;
        details->arg2 = b.name;
        details->arg3 = "1";
        ASSERT_TRUE(s.until([&] { return s.g.exists<obj_message>(); }));
        s.dialogs.answer("Greetings & well met, Brynja!");
        s.tap(s.g.first<obj_message>());
        ASSERT_TRUE(
            s.until([&] { return s.in(kMessagesRoom) && s.http.reply_from("getRecentConversations.php"); }));
        // The list is asked for as the message goes out; should it have overtaken the message, the
        // screen opened again shows it, as it would for the player.
        ASSERT_TRUE(s.until([&] { return s.http.reply_from("sendMessage.php") != nullptr; }));
        if (s.http.reply_from("getRecentConversations.php")->reply.text == "0") {
            s.g.room_goto(s.g.room_id(kMessagesRoom));
            s.world.run_frames(2);
        }
        ASSERT_TRUE(s.until([&] { return s.g.exists<obj_pl_conv>(); }));
        EXPECT_EQ(s.http.reply_from("sendMessage.php")->reply.text, R"({"resp":"OK"})");
        EXPECT_EQ(s.dialogs.texts(eng::DialogKind::Message).back(), obj_message::kSentText);
        EXPECT_EQ(s.g.first<obj_pl_conv>()->pname, b.name);
        EXPECT_EQ(gs().question_exist, 0);
    }

    {
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        ASSERT_EQ(gs().PlayerId, b.id);
        ASSERT_TRUE(s.until([&] { return s.g.exists<obj_message_history>(); }));
        obj_message_history* inbox = s.g.first<obj_message_history>();
        ASSERT_TRUE(s.until([&] { return inbox->count == "1"; }));
        s.world.run_frames(1);
        const eng::DrawCmd* badge = s.world.text("1");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->colour, eng::c_white);

        s.tap(inbox);
        ASSERT_TRUE(s.until([&] { return s.in(kMessagesRoom) && s.g.exists<obj_pl_conv>(); }));
        obj_pl_conv* row = s.g.first<obj_pl_conv>();
        EXPECT_EQ(row->pid, a.id);
        EXPECT_EQ(row->pname, a.name);
        s.tap(row);
        ASSERT_TRUE(s.until([&] { return s.world.shows_text("Greetings & well met, Brynja!"); }));
        EXPECT_EQ(s.world.text("Greetings & well met, Brynja!")->colour, eng::c_green);

        s.dialogs.answer("Well met, Aldren.");
        s.tap(s.g.first<obj_message>());
        ASSERT_TRUE(s.until([&] { return s.world.shows_text("Well met, Aldren."); }));
        EXPECT_EQ(s.world.text("Well met, Aldren.")->colour, eng::c_blue);
        EXPECT_TRUE(s.world.shows_text("Greetings & well met, Brynja!"));
    }
}

}  // namespace
