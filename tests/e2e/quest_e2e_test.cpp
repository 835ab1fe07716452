// End to end: a new player works through the first three tasks against a real server on loopback, and
// after each one the village the server gives back holds its reward.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_mission.hpp"
#include "village/obj_text_box.hpp"
#include "village/rm_tasks.hpp"

namespace {

using namespace kv;

bool settled(eng::Game& g) {
    return !g.exists<obj_waiting>() && !g.exists<obj_send_and_save>() && gs().question_exist == 0;
}

struct QuestLine : kve2e::ServerTest {
    kve2e::TempDir home;
    kve2e::Client client{home.path()};
    eng::FakeDialogs dialogs;
    eng::TestWorld& w = client.world;
    eng::Game& g = w.game();

    // A new guest on its main page with the village the server made for it.
    void new_player() {
        client.wire(dialogs);
        client.desk.settings().write_number("Save", "Experience", 10);
        std::string error;
        ASSERT_TRUE(client.enter(server.base(), &error)) << error;
        w.start();
        ASSERT_TRUE(kve2e::run_until(w, [&] { return gs().question_exist == 0 && !gs().PlayerId.empty(); }));
        w.tap(320, 280);
        ASSERT_TRUE(main_page());
    }
    // Back on the main page with the village downloaded again.
    bool main_page() {
        return kve2e::run_until(w, [&] { return g.exists<obj_GoToBattle>() && settled(g); });
    }
    // Plays on to a level as battles would, and tells the server.
    void reach_level(int lvl) {
        gs().lvl = lvl;
        g.create<obj_send_and_save>(0, 0);
        ASSERT_TRUE(kve2e::run_until(w, [&] { return settled(g); }));
    }
    void open_tasks() {
        g.room_goto(g.room_id(kTasksRoom));
        w.run_frames(2);
        ASSERT_EQ(g.room(), g.room_id(kTasksRoom));
    }
    // Waits for the task to be paid and its upload to be acknowledged, then goes back to the main page.
    void paid_and_back(int next_task) {
        ASSERT_TRUE(kve2e::run_until(w, [&] { return gs().task == next_task && settled(g); }));
        w.key(eng::Key::Escape);
        ASSERT_TRUE(kve2e::run_until(w, [&] { return g.room() == g.room_id("rm_0"); }));
        ASSERT_TRUE(main_page());
    }
};

TEST_F(QuestLine, ANewPlayerCompletesTheFirstThreeTasksAndTheServerKeepsEachReward) {
    new_player();
    ASSERT_EQ(gs().task, 1);
    const long long start_gold = gs().money;

    reach_level(1);
    open_tasks();
    paid_and_back(2);
    // The main page's download is the server's village.
    EXPECT_EQ(gs().money, start_gold + 100);
    EXPECT_EQ(gs().lvl, 1);

    reach_level(3);
    open_tasks();
    paid_and_back(3);
    EXPECT_EQ(gs().money, start_gold + 100 + 200);

    // Task 3 asks for the arrows; the answer is typed into the box.
    open_tasks();
    ASSERT_TRUE(kve2e::run_until(w, [&] { return g.exists<obj_text_box>(); }));
    obj_text_box* box = g.first<obj_text_box>();
    dialogs.answer(std::to_string(gs().arrow_left));
    w.tap(box->x, box->y);
    paid_and_back(4);
    EXPECT_EQ(gs().money, start_gold + 100 + 200 + 300);
    EXPECT_EQ(client.desk.settings().read_number("Save", "Task", 0), 4);
    EXPECT_EQ(dialogs.texts(eng::DialogKind::Message).size(), 3u);
}

}  // namespace
