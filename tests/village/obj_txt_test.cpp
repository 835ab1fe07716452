// The text layer: the story typed out, the status panel, the rank stars and the hint pointer.
#include "village/obj_txt.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "engine/core/draw.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_mission.hpp"
#include "village/obj_stars.hpp"
#include "village/obj_training.hpp"
#include "village/story_texts.hpp"
#include "village_world.hpp"

namespace {

using namespace kv;
using vtest::VillageWorld;

// Each case gets its own world, started before the body runs, so a case only sets the game state
// it cares about and then creates the panel itself.
struct Txt : ::testing::Test {
    VillageWorld w;
    void SetUp() override { w.start(); }
    // The position passed here does not matter to the result: the panel moves itself to (320, 430)
    // on creation, which the first case checks.
    obj_txt* make() { return w.game().create<obj_txt>(10, 20); }
    // The story text as drawn at its place, or null.
    const eng::DrawCmd* story() const { return w.text_at(100, 50); }
    // Reads the same table as the code under test, so the cases check which text is chosen and how
    // much of it is out, and survive a change of wording.
    std::string level_text(int lvl, const std::string& village = "") const {
        return story_texts().for_level(lvl, village);
    }
};

// The panel also creates one obj_stars of its own, at (520, 7). Cases that make several panels
// have to remove those stars as well.
TEST_F(Txt, StandsOnThePanelAndTypesTheLevelTextAtSixTenthsOfACharacterAFrame) {
    gs().lvl = 3;
    obj_txt* t = make();
    EXPECT_EQ(t->x, 320);
    EXPECT_EQ(t->y, 430);
    EXPECT_EQ(t->text, level_text(3));
    EXPECT_EQ(w.game().count<obj_stars>(), 1);
    EXPECT_EQ(w.game().first<obj_stars>()->x, 520);
    EXPECT_EQ(w.game().first<obj_stars>()->y, 7);

    // Ten frames at 0.6 characters make exactly 6, so the story is the first six characters of the
    // text.
    w.run(10);
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(story()->text, level_text(3).substr(0, 6));
    EXPECT_EQ(story()->colour, eng::c_white);
    // Line breaks are typed like any other character; the whole text is out after size / 0.6 frames.
    int size = int(level_text(3).size());
    // This is size / 0.6 rounded up in whole numbers. For 100 characters it gives 502 / 3 = 167
    // frames: frame 166 has reached 99.6, so 99 characters show, and frame 167 completes the text.
    int frames = (size * 5 + 2) / 3;
    // Ten frames have already run, so this stops one frame short of the end, where exactly the
    // last character is still missing.
    w.run(frames - 10 - 1);
    EXPECT_EQ(story()->text, level_text(3).substr(0, std::size_t(size - 1)));
    w.run(1);
    EXPECT_EQ(story()->text, level_text(3));
    // The count may run past the end of the text without changing what is drawn.
    w.run(100);
    EXPECT_EQ(story()->text, level_text(3));
}

TEST_F(Txt, TextIsChosenOnceByLevelAndVillage) {
    struct Case {
        int lvl;
        std::string village;
        std::string expected;
    };
    // With a village set, levels 12 and 16 share one text whatever the village number, so each
    // colony row is checked against the other's level and village. Level 26 reads the same with or
    // without a village. Levels 27 and -3 lie outside the table and give an empty text.
    const Case cases[] = {
        {12, "", level_text(12)},
        {12, "2", level_text(16, "3")},
        {16, "", level_text(16)},
        {16, "4", level_text(12, "2")},
        {-2, "", level_text(-2)},
        {26, "3", level_text(26)},
        {27, "", ""},
        {-3, "", ""},
    };
    for (const Case& c : cases) {
        gs().lvl = c.lvl;
        gs().village = c.village;
        obj_txt* t = make();
        EXPECT_EQ(t->text, c.expected) << c.lvl << " '" << c.village << "'";
        // A download that changes the level later does not change the text.
        gs().lvl = 5;
        gs().village = "";
        w.run(1);
        EXPECT_EQ(t->text, c.expected);
        t->destroy();
        // The stars made along with the panel are removed separately, so they do not pile up from
        // case to case.
        for (auto* s : w.game().all<obj_stars>()) s->destroy();
    }
    // Without this difference the colony rows above would also pass if the village were ignored.
    EXPECT_NE(level_text(12), level_text(12, "2"));
}

TEST_F(Txt, StoryGivesWayToTheChestAndToAReadMarchList) {
    gs().lvl = 2;
    make();
    w.run(200);
    ASSERT_NE(story(), nullptr);

    obj_chest* chest = w.game().create<obj_chest>(320, 240);
    w.run(1);
    EXPECT_EQ(story(), nullptr);
    // The gold line is still drawn, so only the story has given way and not the whole panel.
    EXPECT_NE(w.text("Gold :2000"), nullptr);
    // The chest has to go first, so that the march list alone decides whether the story is drawn
    // below.
    chest->destroy();

    obj_check_attacks* marches = w.game().create<obj_check_attacks>(40, 290);
    w.run(1);
    EXPECT_NE(story(), nullptr) << "a list not read yet keeps the story";
    // A count of 0 stands for a list that was read and turned out empty. That is enough to hide
    // the story; no march is needed.
    marches->count = 0;
    w.run(1);
    EXPECT_EQ(story(), nullptr);
    EXPECT_NE(w.text("Gold :2000"), nullptr);
}

TEST(TxtOnStartScreen, ShowsTheBackstoryAndTheEmptyNameButNoPanel) {
    // Uses its own world rather than the fixture, because the start screen is asked for in the
    // constructor.
    VillageWorld start_screen(true);
    start_screen.start();
    start_screen.run(1);
    ASSERT_TRUE(start_screen.game().exists<obj_Starting_Game>());
    start_screen.game().create<obj_txt>(50, 80);
    start_screen.run(30);
    const eng::DrawCmd* s = start_screen.text_at(100, 50);
    ASSERT_NE(s, nullptr);
    // Thirty frames at 0.6 characters give 18. The text is the one for level -2, though the case
    // sets no level itself.
    EXPECT_EQ(s->text, story_texts().for_level(-2, "").substr(0, 18));
    EXPECT_NE(start_screen.text("Warrior Name>>> "), nullptr);
    EXPECT_TRUE(start_screen.world.sprites("spr_txt").empty());
    EXPECT_EQ(start_screen.text("Gold :2000"), nullptr);
}

TEST_F(Txt, PanelShowsTheVillageWithTheTextColourOfItsKind) {
    GameState& s = gs();
    s.recruit_spearman = 40;
    s.population = 180;
    s.house = 2;
    s.arrow_left = 37;
    s.money = 2500;
    s.name = "Korv";
    make();
    // The population cap is worked out only on the fifth frame after creation, so six frames are
    // needed before "(200)" can appear behind the population.
    w.run(6);
    ASSERT_EQ(w.world.sprites("spr_txt").size(), 1u);
    EXPECT_EQ(w.world.sprites("spr_txt")[0]->x, 320);
    const eng::DrawCmd* sp = w.text("Spearmen: 40");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->x, 195);
    EXPECT_EQ(sp->y, 400);
    EXPECT_EQ(sp->colour, eng::c_white);
    const eng::DrawCmd* pop = w.text("Population:180(200)");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->x, 330);
    EXPECT_EQ(pop->y, 430);
    const eng::DrawCmd* arrows = w.text("37");
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->x, 125);
    EXPECT_EQ(arrows->y, 410);
    EXPECT_EQ(arrows->xscale, 1.4);
    const eng::DrawCmd* gold = w.text("Gold :2500");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->x, 195);
    const eng::DrawCmd* name = w.text("Warrior Name>>> Korv");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 10);
    EXPECT_EQ(name->y, 10);

    // A colonised village writes its story and spearmen in cyan; the other items stay white.
    s.village = "3";
    w.run(1);
    EXPECT_EQ(w.text("Spearmen: 40")->colour, eng::c_aqua);
    EXPECT_EQ(story()->colour, eng::c_aqua);
    EXPECT_EQ(w.text("Population:180(200)")->colour, eng::c_white);
    EXPECT_EQ(w.text("Warrior Name>>> Korv")->colour, eng::c_white);
}

TEST_F(Txt, UpkeepNoteBesideTheSpearmen) {
    struct Case {
        int spearmen;
        std::string note;
    };
    // Up to 150 spearmen are free, and each further 150 begun adds 360 gold an hour. 300 is still
    // in the first paid band, 301 starts the second with 720, and 451 the third with 1080.
    const Case cases[] = {
        {10, " (No Upkeep in this village)"}, {150, " (No Upkeep in this village)"},
        {151, " (Upkeep: -360 Gold/Hour)"},   {300, " (Upkeep: -360 Gold/Hour)"},
        {301, " (Upkeep: -720 Gold/Hour)"},   {451, " (Upkeep: -1080 Gold/Hour)"},
    };
    make();
    for (const Case& c : cases) {
        gs().recruit_spearman = c.spearmen;
        w.run(1);
        const eng::DrawCmd* note = w.text(c.note);
        ASSERT_NE(note, nullptr) << c.spearmen;
        std::string sp = "Spearmen: " + std::to_string(c.spearmen);
        // The note starts where the spearmen text ends, so its x is measured from the drawn string
        // and shifts as the number gains digits.
        EXPECT_NEAR(note->x, 195 + eng::string_width(sp), 1e-9) << c.spearmen;
        EXPECT_EQ(note->y, 402);
        EXPECT_EQ(note->xscale, 0.9);
        EXPECT_EQ(note->colour, eng::c_aqua);
    }
    // Not on the tasks screen.
    w.game().create<obj_mission>(0, 0);
    w.run(1);
    EXPECT_EQ(w.text(" (Upkeep: -1080 Gold/Hour)"), nullptr);
    EXPECT_NE(w.text("Spearmen: 451"), nullptr);
}

TEST(GoldFigure, StepsByTheGapInBothDirectionsAndNeverOvershoots) {
    struct Case {
        long long shown, money, next;
    };
    // The step depends on the gap: over 100000 it is 10000, over 10000 it is 1000, over 1000 it is
    // 100, over 100 it is 10, otherwise 1. The rows sit on both sides of each limit. A step is
    // always smaller than the gap that selects it, or equal to it at a gap of 1, so the figure
    // cannot pass the money.
    const Case cases[] = {
        {0, 250001, 10000},  {150000, 250001, 160000},
        {0, 100000, 1000},   {0, 100001, 10000},
        {5000, 15001, 6000}, {5000, 15000, 5100},
        {0, 1001, 100},      {0, 1000, 10},
        {0, 101, 10},        {0, 100, 1},
        {7, 8, 8},           {8, 8, 8},
        {250001, 0, 240001}, {1001, 0, 901},
        {100, 0, 99},        {-50, 0, -49},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gold_figure_step(c.shown, c.money), c.next) << c.shown << " -> " << c.money;
    // From any start the figure ends on the money.
    long long g = 0;
    // The frame limit ends the loop if the figure ever stalls or swings around its target. This
    // climb takes 384 steps: 25 of 10000, 86 of 1000, 87 of 100, 88 of 10 and 98 of 1.
    int frames = 0;
    while (g != 345678 && frames < 1000) g = gold_figure_step(g, 345678), ++frames;
    EXPECT_EQ(g, 345678);
}

TEST_F(Txt, GoldCountsUpWithSparklesAndDownWithout) {
    obj_txt* t = make();
    // The figure starts on the current money, so a new panel does not count up from zero.
    EXPECT_EQ(t->gold, 2000);
    gs().money = 2300;
    w.run(1);
    EXPECT_EQ(t->gold, 2010);
    // Zero means a star was just made and the next must wait; timer 2 sets the flag back to 1.
    EXPECT_EQ(t->drawStar, 0);
    EXPECT_EQ(t->timer(2), 15);
    EXPECT_GT(w.game().particle_count(), 0);
    // Timer 2 allows the next star 15 frames later, and keeps doing so.
    w.run(14);
    EXPECT_EQ(t->drawStar, 0);
    w.run(1);
    EXPECT_EQ(t->timer(2), 15);
    EXPECT_EQ(t->drawStar, 0) << "the figure still counts up, so a new star took the turn";
    // After 16 frames the figure is at 2160. Four more steps of 10 reach 2200, where the gap is
    // 100 and the step drops to 1, and 99 of those give 2299.
    w.run(4 + 99);
    EXPECT_EQ(t->gold, 2299);
    w.run(1);
    EXPECT_EQ(t->gold, 2300);
    EXPECT_NE(w.text("Gold :2300"), nullptr);

    w.run(200);  // every star has faded
    ASSERT_EQ(w.game().particle_count(), 0);
    // With the figure at rest no new star takes the turn, so the flag stays at 1 after the timer's
    // last run.
    EXPECT_EQ(t->drawStar, 1);
    gs().money = 1000;
    // The gap is now 1300, so one step takes off 100. The flag is free, yet no particle appears,
    // because falling gold makes no stars.
    w.run(1);
    EXPECT_EQ(t->gold, 2200);
    EXPECT_EQ(w.game().particle_count(), 0);
    EXPECT_EQ(t->drawStar, 1);
}

TEST_F(Txt, PopulationCapAndItsPointerFiveFramesAfterCreation) {
    struct Case {
        int houses, population, cap;
        bool pointer;
    };
    // The caps fit 100 for each of the first six houses and 50 for each one after: 7 houses give
    // 650 and 24 give 1500. The pointer stands once the population reaches the cap, except at 24
    // houses, where it is absent even at 99999.
    const Case cases[] = {
        {2, 199, 200, false}, {2, 200, 200, true},     {6, 600, 600, true},      {7, 649, 650, false},
        {7, 650, 650, true},  {24, 1500, 1500, false}, {24, 99999, 1500, false}, {1, 100, 100, true},
    };
    for (const Case& c : cases) {
        gs().house = c.houses;
        gs().population = c.population;
        // A pointer someone else put up goes too when the cap is not reached.
        int other = w.game().create<obj_training>(95, 345)->id();
        obj_txt* t = make();
        w.run(4);
        EXPECT_EQ(t->maxPopulation, 0);
        w.run(1);
        EXPECT_EQ(t->maxPopulation, c.cap) << c.houses;
        EXPECT_NE(w.text("Population:" + std::to_string(c.population) + "(" + std::to_string(c.cap) + ")"),
                  nullptr);
        EXPECT_EQ(w.game().find(other) != nullptr, c.pointer) << c.houses << " " << c.population;
        EXPECT_EQ(w.game().count<obj_training>(), c.pointer ? 1 : 0);
        if (c.pointer) {
            // The existing pointer stays; the panel's own newcomer removed itself.
            EXPECT_EQ(w.game().first<obj_training>()->id(), other);
            w.game().find(other)->destroy();
            // Runs the cap check again now that no other pointer is there, so the panel's own one
            // stays and its place can be checked.
            t->set_timer(1, 1);
            w.run(1);
            ASSERT_EQ(w.game().count<obj_training>(), 1);
            EXPECT_EQ(w.game().first<obj_training>()->x, 570);
            EXPECT_EQ(w.game().first<obj_training>()->y, 440);
        }
        for (auto* i : w.game().all<obj_training>()) i->destroy();
        for (auto* i : w.game().all<obj_stars>()) i->destroy();
        t->destroy();
        w.run(1);
    }
}

TEST_F(Txt, HintPointerIsMirroredAndAsksForHousesAtTheOldFullHouse) {
    gs().house = 2;
    gs().population = 300;
    gs().lvl = 4;
    obj_training* p = w.game().create<obj_training>(570, 440);
    EXPECT_EQ(p->image_xscale, -0.8);
    EXPECT_EQ(p->image_yscale, 0.8);
    EXPECT_EQ(p->image_speed, 0.4);
    w.run(1);
    const eng::DrawCmd* label = w.text("Need more houses");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 470);
    EXPECT_EQ(label->y, 458);
    gs().lvl = 10;
    w.run(1);
    EXPECT_EQ(w.text("Need more houses"), nullptr);
    gs().lvl = 4;
    // 299 is still above the cap of 200 for two houses, so the label follows the fixed figure of
    // 300 and not the cap.
    gs().population = 299;
    w.run(1);
    EXPECT_EQ(w.text("Need more houses"), nullptr);
}

TEST_F(Txt, StarsByExperienceAndTheLevelAboveZero) {
    struct Case {
        double experience;
        int stars;
    };
    // Each full 1000 gives a star up to four; the fifth comes at 4999, not 5000, and more
    // experience adds none.
    const Case cases[] = {{0, 0},    {999, 0},  {1000, 1}, {2000, 2}, {3999, 3},
                          {4000, 4}, {4998, 4}, {4999, 5}, {90000, 5}};
    for (const Case& c : cases) {
        gs().experience = c.experience;
        obj_stars* s = w.game().create<obj_stars>(0, 0);
        EXPECT_EQ(int(s->image_index), c.stars) << c.experience;
        s->destroy();
    }
    gs().experience = 1500;
    gs().lvl = 0;
    obj_stars* s = w.game().create<obj_stars>(1, 2);
    gs().experience = 4999;  // chosen once
    w.run(1);
    ASSERT_EQ(w.world.sprites("spr_stars").size(), 1u);
    EXPECT_EQ(w.world.sprites("spr_stars")[0]->frame, 1);
    const eng::DrawCmd* exp = w.text("EXP:");
    ASSERT_NE(exp, nullptr);
    EXPECT_EQ(exp->x, 510);
    EXPECT_EQ(exp->y, 7);
    EXPECT_EQ(exp->halign, eng::HAlign::Center);
    EXPECT_EQ(exp->xscale, 1.1);
    EXPECT_EQ(w.text("Level: 0"), nullptr);
    gs().lvl = 7;
    w.run(1);
    const eng::DrawCmd* level = w.text("Level: 7");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->x, 550);
    EXPECT_EQ(level->y, 32);
    EXPECT_EQ(s->x, 520);
}

TEST_F(Txt, TasksScreenShowsTheTaskTextAndTheListInsteadOfTheName) {
    w.game().room_goto(w.game().room_id("rm_tasks"));
    // The room has to change before any panel is made, since the panel picks its text on creation.
    w.run(1);
    struct Case {
        int task;
        bool task_text;
    };
    // Tasks 3 and 15 have a text of their own; 16 and 0 fall back to the story of the level, which
    // is then drawn in the task's place.
    for (const Case& c : {Case{3, true}, Case{15, true}, Case{16, false}, Case{0, false}}) {
        gs().task = c.task;
        gs().lvl = 4;
        obj_txt* t = make();
        EXPECT_EQ(t->text, c.task_text ? story_texts().for_task(c.task) : level_text(4)) << c.task;
        w.run(500);
        EXPECT_EQ(story(), nullptr) << "the story is only drawn on the main page";
        const eng::DrawCmd* number = w.text("Task " + std::to_string(c.task));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->x, 450);
        EXPECT_EQ(number->y, 65);
        EXPECT_EQ(number->colour, eng::c_red);
        const eng::DrawCmd* body = w.text_at(380, 100);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->text, t->text);
        EXPECT_EQ(body->colour, eng::c_red);
        const eng::DrawCmd* list = w.text_at(5, 5);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->text, story_texts().task_list);
        EXPECT_EQ(list->xscale, 0.9);
        EXPECT_EQ(list->colour, eng::c_white);
        EXPECT_FALSE(w.world.shows_text_containing("Warrior Name>>>"));
        t->destroy();
        for (auto* s : w.game().all<obj_stars>()) s->destroy();
    }
}

}  // namespace
