// The quest line: the task rules, the tasks screen's checks, answers and pointer, the way back, and the
// main page's Quest button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "rivals/objBackFromHighScore.hpp"
#include "village/obj_learning.hpp"
#include "village/obj_mission.hpp"
#include "village/obj_text_box.hpp"
#include "village/obj_training.hpp"
#include "village/obj_txt.hpp"
#include "village/rm_tasks.hpp"
#include "village/tasks.hpp"
#include "village_world.hpp"

namespace {

using kv::GameState;
using kv::gs;

// Each row sets the same fields on two fresh GameStates, one just short of the task and one just
// meeting it, so an off-by-one in either direction fails. Where the row has an answer, the state
// has to match the typed number: with "47" typed, 48 arrows left do not pay and 47 do.
TEST(TaskRules, EachTaskPaysExactlyFromItsBoundary) {
    struct Case {
        int task;
        std::function<void(GameState&)> below, at;
        const char* answer;
    };
    const Case cases[] = {
        {1, [](GameState& s) { s.lvl = 0; }, [](GameState& s) { s.lvl = 1; }, ""},
        {2, [](GameState& s) { s.lvl = 2; }, [](GameState& s) { s.lvl = 3; }, ""},
        {3, [](GameState& s) { s.arrow_left = 48; }, [](GameState& s) { s.arrow_left = 47; }, "47"},
        {4, [](GameState& s) { s.money = 2001; }, [](GameState& s) { s.money = 2000; }, "2000"},
        {5, [](GameState& s) { s.shield = 60; }, [](GameState& s) { s.shield = 100; }, ""},
        {6, [](GameState& s) { s.population = 99; }, [](GameState& s) { s.population = 100; }, "100"},
        {7, [](GameState& s) { s.lvl = 9; }, [](GameState& s) { s.lvl = 10; }, ""},
        {8, [](GameState& s) { s.recruit_spearman = 11; }, [](GameState& s) { s.recruit_spearman = 10; },
         "10"},
        {9, [](GameState& s) { s.lvl = 12; }, [](GameState& s) { s.lvl = 13; }, ""},
        // Beyond the two houses a village starts with.
        {10, [](GameState& s) { s.house = 2; }, [](GameState& s) { s.house = 3; }, ""},
        {11, [](GameState& s) { s.population = 199; }, [](GameState& s) { s.population = 200; }, ""},
        {12, [](GameState& s) { s.arrow = 1; }, [](GameState& s) { s.arrow = 2; }, ""},
        {13, [](GameState& s) { s.pitch = 0; }, [](GameState& s) { s.pitch = 1; }, ""},
        // Two levels up from the first.
        {14, [](GameState& s) { s.TowerLevel = 2; }, [](GameState& s) { s.TowerLevel = 3; }, ""},
    };
    for (const Case& c : cases) {
        GameState below, at;
        c.below(below);
        c.at(at);
        // The same answer goes to both states, so only the state can make the difference. For task
        // 8, a typed "10" is refused with 11 spearmen and accepted with 10.
        EXPECT_FALSE(kv::task_done(c.task, below, c.answer)) << c.task;
        EXPECT_TRUE(kv::task_done(c.task, at, c.answer)) << c.task;
        // The reward grows by 100 gold per task, so task 3 pays 300 and task 14 pays 1400. The
        // message shown to the player has to name the same sum.
        EXPECT_EQ(kv::task_reward(c.task), 100LL * c.task);
        EXPECT_NE(std::string(kv::task_message(c.task)).find(std::to_string(100 * c.task) + " Gold"),
                  std::string::npos)
            << c.task;
        // A task that wants a typed answer has a pointer to the place to look, and a task without
        // one has none. A new typed task therefore needs a pointer as well.
        EXPECT_EQ(kv::task_typed(c.task), kv::task_pointer(c.task).has_value()) << c.task;
    }
    // Task 15 lies outside the table because it cannot be fulfilled here: even the last level and
    // a typed answer leave it open, and its reward is 0.
    GameState everything;
    everything.lvl = 26;
    EXPECT_FALSE(kv::task_done(15, everything, "1"));
    EXPECT_EQ(kv::task_reward(15), 0);
}

// Spaces around the number are accepted, spaces inside it are not: " 47 " reads as 47 while "4 7"
// reads as nothing. Fractions are refused rather than cut, and a minus sign is kept.
TEST(TaskRules, TypedAnswersReadAsWholeNumbersOrNothing) {
    struct Case {
        const char* typed;
        bool number;
        long long value;
    };
    const Case cases[] = {{"", false, 0},   {"abc", false, 0},  {"4 7", false, 0}, {"4.7", false, 0},
                          {"47", true, 47}, {" 47 ", true, 47}, {"-3", true, -3},  {"0", true, 0}};
    for (const Case& c : cases) {
        auto n = kv::typed_number(c.typed);
        EXPECT_EQ(n.has_value(), c.number) << c.typed;
        if (n) {
            EXPECT_EQ(*n, c.value) << c.typed;
        }
    }
    // Nothing typed is no answer, not zero.
    GameState none;
    // With no arrows left, an empty answer read as zero would match and pay task 3.
    none.arrow_left = 0;
    EXPECT_FALSE(kv::task_done(3, none, ""));
}

// Counts the game starts, so a restart can be told from a room change.
struct GameStarts : eng::Instance {
    // The count is shared by every world in this program and is not reset between tests, so a test
    // has to compare it with a value it took earlier.
    static inline int starts = 0;
    void on_game_start() override { ++starts; }
    void on_draw() override {}
};

// The first screen bare, the tasks screen as the game has it.
struct TasksWorld : kvtest::GameWorld {
    vtest::ListRandom random;
    vtest::ScriptedDialogs dialogs;
    // Only builds the world; the fixture starts it. GameStarts stands in rm_0, the room the tasks
    // screen goes back to.
    TasksWorld() {
        clock.set_local(kvtest::kScenarioStart);
        wire(random, dialogs);
        add_bare_rooms({"rm_0"}, [](eng::RoomDef& r) { r.place<GameStarts>(0, 0); });
        kv::add_tasks_room(game());
    }
    // The frame run here counts towards the first check, so a test's own frame counts start one
    // frame in. Set the task and the values it depends on before calling it.
    void enter() {
        gs().PlayerId = "5KV20240101000000";
        game().room_goto(game().room_id(kv::kTasksRoom));
        run(1);
    }
    kv::obj_mission* mission() { return game().first<kv::obj_mission>(); }
    int uploads() const { return http.count_to("sendVillage"); }
    // Answers the latest village upload with success. It follows the request pointer directly, so
    // an upload must have been sent first.
    void ack_upload() { http.answer(http.last_to("sendVillage")->handle, "{\"resp\":\"OK\"}"); }
};

struct TasksScreen : ::testing::Test {
    TasksWorld w;
    void SetUp() override { w.start(); }
};

// A payment moves several things together: the task number, the gold, the stored "Task" key, one
// upload and one message. Money goes from the starting 2000 to 2100.
TEST_F(TasksScreen, AFulfilledTaskIsPaidAtTheFirstCheckStoredAndUploaded) {
    gs().task = 1;
    gs().lvl = 1;
    w.enter();
    // With the frame from enter() this stops one frame before the first check. The two frames
    // after it carry the game past that check, which pins its timing from both sides.
    w.run(kv::obj_mission::kFirstCheckFrames - 2);
    EXPECT_EQ(gs().task, 1);
    EXPECT_EQ(w.uploads(), 0);
    w.run(2);
    EXPECT_EQ(gs().task, 2);
    EXPECT_EQ(gs().money, 2100);
    EXPECT_EQ(w.setting("Task"), "2");
    EXPECT_EQ(w.uploads(), 1);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    EXPECT_EQ(w.dialogs.messages[0], kv::task_message(1));
    // The new panel shows the next task; task 2 is not yet met, so the next check pays nothing.
    EXPECT_EQ(w.game().count<kv::obj_txt>(), 1);
    // The answer ends the wait for the upload before a whole check period passes. Task 2 needs
    // level 3 and the level is still 1.
    w.ack_upload();
    w.run(kv::obj_mission::kCheckFrames + 1);
    EXPECT_EQ(gs().task, 2);
    EXPECT_EQ(w.uploads(), 1);
    EXPECT_EQ(w.setting("Task"), "2");
}

// Level 5 meets task 1 (level 1) and task 2 (level 3) at once, yet each check moves on by one
// task. Gold goes 2000, 2100, 2300, and then task 3 wants a typed answer.
TEST_F(TasksScreen, OneTaskAtMostPerCheck) {
    gs().task = 1;
    gs().lvl = 5;  // tasks 1 and 2 both hold
    w.enter();
    w.run(kv::obj_mission::kFirstCheckFrames);
    EXPECT_EQ(gs().task, 2);
    w.ack_upload();
    w.run(kv::obj_mission::kCheckFrames);
    EXPECT_EQ(gs().task, 3);
    EXPECT_EQ(gs().money, 2300);
}

// Follows one answer from the tap on the box, through the scripted dialog and the box's text, to
// the mission's comparison.
TEST_F(TasksScreen, TypedAnswerIsComparedFiveFramesLaterAndCutToSeven) {
    gs().task = 3;
    gs().arrow_left = 47;
    gs().population = 50;  // below the cap, so the panel leaves the task pointer alone
    w.enter();
    w.run(kv::obj_mission::kFirstCheckFrames);
    kv::obj_text_box* box = w.game().first<kv::obj_text_box>();
    ASSERT_NE(box, nullptr);
    kv::obj_training* pointer = w.game().first<kv::obj_training>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->x, 190);
    EXPECT_EQ(pointer->y, 423);
    EXPECT_TRUE(w.world.shows_text("Type here"));

    // A wrong answer, too long: cut to seven, pays nothing.
    w.dialogs.answers = {"123456789"};
    w.world.tap(box->x, box->y);
    // Long enough for the dialog to open and answer and for the delayed comparison to run, so the
    // unchanged task means refused, not still pending.
    w.run(kv::obj_text_box::kAskFrames + 2 + kv::obj_mission::kAnswerFrames);
    EXPECT_EQ(box->msg, "1234567");
    EXPECT_EQ(w.mission()->answer, "1234567");
    EXPECT_EQ(gs().task, 3);
    EXPECT_EQ(w.uploads(), 0);

    w.dialogs.answers = {"47"};
    w.world.tap(box->x, box->y);
    // Stops after the dialog has answered but before the comparison, so task 3 must still stand.
    // The next kAnswerFrames bring the payment of 300 gold.
    w.run(kv::obj_text_box::kAskFrames + 2);
    EXPECT_EQ(gs().task, 3);
    w.run(kv::obj_mission::kAnswerFrames);
    EXPECT_EQ(gs().task, 4);
    EXPECT_EQ(gs().money, 2300);
    // The box goes with the task it served, although task 4 is typed too.
    EXPECT_FALSE(w.game().exists<kv::obj_text_box>());
    // Task 4's pointer, on the gold.
    pointer = w.game().first<kv::obj_training>();
    // The pointer is looked up again because the one fetched earlier belonged to task 3.
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->x, 320);
}

// While the upload is unanswered, question_exist stays 1 and Escape does not leave the screen. The
// server's answer sets it back to 0, and then the same key leads to rm_0.
TEST_F(TasksScreen, LeavingWaitsForThePaidTasksUpload) {
    gs().task = 1;
    gs().lvl = 1;
    w.enter();
    w.run(kv::obj_mission::kFirstCheckFrames);
    ASSERT_EQ(gs().question_exist, 1);
    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_EQ(w.game().room(), w.game().room_id(kv::kTasksRoom));
    w.ack_upload();
    w.run(2);
    ASSERT_EQ(gs().question_exist, 0);
    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_EQ(w.game().room(), w.game().room_id("rm_0"));
}

TEST_F(TasksScreen, BackButtonRestartsOnlyForADeadHeroOrVillage) {
    struct Case {
        double hero;
        int population;
        bool restart;
    };
    for (Case c : {Case{100, 100, false}, Case{0, 100, true}, Case{100, 0, true}}) {
        // Task 15 pays nothing, so no upload is waiting to hold the player on the screen.
        gs().task = 15;
        w.enter();
        // Taken after entering and just before the tap, so a restart from the previous case is not
        // counted for this one.
        int starts = GameStarts::starts;
        gs().hero_health = c.hero;
        gs().population = c.population;
        gs().lvl = 4;
        w.world.tap(kv::TasksPlaces::kBackX, kv::TasksPlaces::kBackY);
        w.run(2);
        EXPECT_EQ(w.game().room(), w.game().room_id("rm_0")) << c.hero << " " << c.population;
        EXPECT_EQ(GameStarts::starts > starts, c.restart) << c.hero << " " << c.population;
        // Both values go back to full so that the next case enters the screen with a living hero
        // and village.
        gs().hero_health = 100;
        gs().population = 100;
    }
    // The tasks screen shows no banner.
    EXPECT_EQ(w.platform.count("ad_show_banner 1"), 0);
}

// Each check writes the setting even when the task stays the same: the first check and one later
// check make two writes, with no gold and no upload.
TEST_F(TasksScreen, TheLastTaskPaysNothingButTheKeyIsStillWritten) {
    gs().task = 15;
    gs().lvl = 26;
    w.enter();
    int writes = w.settings.writes;
    w.run(kv::obj_mission::kFirstCheckFrames + kv::obj_mission::kCheckFrames);
    EXPECT_EQ(gs().task, 15);
    EXPECT_EQ(gs().money, 2000);
    EXPECT_EQ(w.settings.writes, writes + 2);
    EXPECT_EQ(w.uploads(), 0);
    // A tick for each of the fourteen finished tasks.
    EXPECT_EQ(w.world.sprites("spr_juste").size(), 14u);
}

TEST(QuestButton, StandsFromLevelTwoInTheMainVillageAndAlwaysInAColony) {
    struct Case {
        const char* village;
        int lvl;
        bool stands;
    };
    for (Case c : {Case{"", 1, false}, Case{"", 2, true}, Case{"2", 0, true}}) {
        vtest::VillageWorld w;
        w.start();
        gs().village = c.village;
        gs().lvl = c.lvl;
        // The button decides at creation whether it may stay, so the village and level have to be
        // set first. Level 1 in the main village removes it, while colony "2" keeps it even at
        // level 0.
        w.game().create<kv::obj_learning>(40, 220);
        EXPECT_EQ(w.game().exists<kv::obj_learning>(), c.stands) << c.village << c.lvl;
    }
}

TEST(QuestButton, ShowsProgressBlinksItsTickAndLeadsToTheTasks) {
    vtest::VillageWorld w;
    w.start();
    gs().lvl = 5;
    gs().task = 13;
    // One pitch fulfils task 13, which is what makes the tick appear.
    gs().pitch = 1;
    w.game().create<kv::obj_learning>(40, 220);
    int ticks = 0;
    // Sixty frames hold two whole blink cycles of 30, so the count is 30 wherever in the cycle the
    // loop begins.
    for (int i = 0; i < 60; ++i) {
        w.run(1);
        ticks += int(w.world.sprites("spr_juste").size());
    }
    EXPECT_TRUE(w.world.shows_text("13/15"));
    EXPECT_EQ(ticks, 30);  // shown for 15 frames, hidden for 15
    // A typed task never ticks.
    gs().task = 3;
    w.run(31);
    EXPECT_TRUE(w.world.sprites("spr_juste").empty());

    // An open question blocks the button. The same tap works once question_exist is 0, so the flag
    // alone makes the difference.
    gs().question_exist = 1;
    w.world.tap(40, 220);
    w.run(3);
    EXPECT_NE(w.game().room(), w.game().room_id("rm_tasks"));
    gs().question_exist = 0;
    w.world.tap(40, 220);
    w.run(3);
    EXPECT_EQ(w.game().room(), w.game().room_id("rm_tasks"));
}

}  // namespace
