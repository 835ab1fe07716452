// The village switch on the main page: its blinking button, the row of entries, and what choosing an
// entry changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/obj_get_village_info.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_go_to_village.hpp"
#include "village/obj_txt.hpp"
#include "village/obj_villages.hpp"
#include "village_world.hpp"

namespace {

using namespace kv;
using vtest::VillageWorld;

// The button's place. The entries come to rest on the same height at x = 40 + 110 * n, so the
// first is at 150 and the fourth at 480.
constexpr double kX = 40, kY = 360;

struct Switch : ::testing::Test {
    VillageWorld w;
    eng::Game& g() { return w.game(); }
    void SetUp() override {
        w.start();
        gs().PlayerId = "5KV20240101000000";
        // Level 12 and four villages let the button stand in every village. Tests that need other
        // values overwrite them before make().
        gs().lvl = 12;
        gs().villages = 4;
    }
    obj_villages* make() { return g().create<obj_villages>(kX, kY); }
    void tap(double x, double y) {
        w.world.tap(x, y);
        // Two frames cover the press and the release that follows one frame later.
        w.run(2);
    }
    std::vector<std::pair<double, int>> entries() {
        std::vector<std::pair<double, int>> out;
        for (VillageEntry* e : g().all<VillageEntry>()) out.push_back({e->x, int(e->image_index)});
        return out;
    }
};

TEST_F(Switch, TheButtonStandsWithTwoVillagesAndFromLevelTwoInTheMainVillage) {
    struct Case {
        std::string village;
        int villages, lvl;
        bool stands;
    };
    // The main village needs both two villages and level 2. Elsewhere the level does not count, as
    // level 0 in village 2 shows, but a single village still keeps the button away.
    for (const Case& c : {Case{"", 1, 20, false}, Case{"", 2, 1, false}, Case{"", 2, 2, true},
                          Case{"2", 2, 0, true}, Case{"3", 1, 5, false}}) {
        gs().village = c.village;
        gs().villages = c.villages;
        gs().lvl = c.lvl;
        obj_villages* b = make();
        EXPECT_EQ(b->alive(), c.stands) << c.village << " " << c.villages << " " << c.lvl;
        if (b->alive()) b->destroy();
    }
}

TEST_F(Switch, TheButtonBlinksInTheCurrentVillagesTwoFrames) {
    gs().village = "2";
    obj_villages* b = make();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        w.run(obj_villages::kBlinkFrames);
        seen.push_back(int(b->image_index));
    }
    // Village n blinks between frames 2n - 2 and 2n - 1, so village 2 uses 2 and 3, and village 4
    // uses 6 and 7. Each sample is one blink period after the last, so the two must alternate.
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 3, 2}));
    gs().village = "4";
    // Two periods are enough for the button to take up the new village's frames. Which of the two
    // it shows then is left open.
    w.run(obj_villages::kBlinkFrames * 2);
    EXPECT_TRUE(b->image_index == 6 || b->image_index == 7) << b->image_index;
}

TEST_F(Switch, ReleasesOpenOneEntryPerVillageAndClose) {
    struct Case {
        int villages;
        std::vector<std::pair<double, int>> rest;  // x and frame of each entry once still
    };
    gs().village = "3";
    obj_villages* b = make();
    // Frame 1 marks the current village, here the third entry at 370. With fewer than three
    // villages that entry is not in the row, so no frame is marked. The same button serves all
    // cases: dropping to one village does not remove it, since that rule is applied when it is
    // made.
    for (const Case& c : {Case{4, {{150, 0}, {260, 0}, {370, 1}, {480, 0}}}, Case{2, {{150, 0}, {260, 0}}},
                          Case{1, {{150, 0}}}}) {
        gs().villages = c.villages;
        tap(b->x, b->y);
        w.run(VillageEntry::kSlideFrames);
        EXPECT_EQ(entries(), c.rest) << c.villages;
        for (VillageEntry* e : g().all<VillageEntry>()) EXPECT_EQ(e->y, kY);
        // A second release closes the row without a choice.
        tap(b->x, b->y);
        EXPECT_TRUE(entries().empty());
        EXPECT_EQ(gs().village, "3");
    }
}

TEST_F(Switch, ChoosingAnEntryMakesItsVillageCurrentAndDropsTheOldOnesDefence) {
    struct Case {
        int entry;
        std::string village;
        int lvl_after_training;  // a LevelNumber of -1 becomes
        double button_speed;
        int button_frame;
    };
    // A level of -1 turns into 0 only on going to village 3 or 4. The village button stops
    // blinking only for entry 3.
    const Case cases[] = {{1, "", -1, 0.5, 1}, {2, "2", -1, 0.5, 0}, {3, "3", 0, 0, 1}, {4, "4", 0, 0.5, 0}};
    for (const Case& c : cases) {
        GameState& s = gs();
        // Starting in village 2 makes the second case choose the village that is already current.
        // It must download and clear the attack all the same.
        s.village = "2";
        s.lvl = -1;
        s.villages = 4;
        s.AttackingArmy = 40;
        s.AttackingName = "Raider";
        s.BattleID = 77;
        // The download of the pass before was never answered and left the lock set, which would
        // stop the taps below.
        s.question_exist = 0;
        // The village button blinks fast for low arrows of the main village.
        obj_go_to_village* vb = g().create<obj_go_to_village>(55, 430);
        vb->image_speed = 0.5;
        vb->image_index = 1;
        g().create<obj_check_attacks>(120, 150);
        // Two chests on one spot differ only in clicked: the closed one must go and the opened one
        // must stay.
        int closed = g().create<obj_chest>(320, 240)->id();
        obj_chest* opened = g().create<obj_chest>(320, 240);
        opened->clicked = 1;
        int old_txt = g().create<obj_txt>(320, 430)->id();
        // The main village's lock keeps the button away below level 2 only in the main village.
        obj_villages* b = make();
        ASSERT_TRUE(b->alive());
        tap(b->x, b->y);
        // The entries have to be at rest before the tap, which aims at their final places.
        w.run(VillageEntry::kSlideFrames);
        int downloads = w.downloads();
        tap(40 + 110 * c.entry, kY);
        EXPECT_EQ(s.village, c.village) << c.entry;
        // Asserted because the next line reads the request through its pointer.
        ASSERT_EQ(w.downloads(), downloads + 1);
        // The server's village number is 1 for the main village, although its name in the state is
        // empty.
        EXPECT_EQ(w.http.last_to("getPlayerVillage.php")->field("pvn"), std::to_string(c.entry));
        EXPECT_EQ(s.lvl, c.lvl_after_training) << c.entry;
        EXPECT_EQ(vb->image_speed, c.button_speed) << c.entry;
        EXPECT_EQ(int(vb->image_index), c.button_frame) << c.entry;
        EXPECT_EQ(s.AttackingArmy, 0);
        EXPECT_EQ(s.AttackingName, "");
        EXPECT_EQ(s.BattleID, 0);
        EXPECT_FALSE(g().exists<obj_check_attacks>());
        // Gone ones are freed at their frame's end, so they are looked up by id.
        EXPECT_EQ(g().find(closed), nullptr);
        EXPECT_TRUE(opened->alive());
        EXPECT_EQ(g().find(old_txt), nullptr);
        EXPECT_TRUE(g().exists<obj_txt>());
        EXPECT_TRUE(entries().empty());
        // The download holds the lock: neither the button nor a new row reacts meanwhile.
        EXPECT_EQ(s.question_exist, 1);
        tap(b->x, b->y);
        EXPECT_TRUE(entries().empty());
        // Clears away the opened chest, the buttons and the new text, so that the next case's
        // exists checks see only its own objects. The frame after it frees them.
        g().destroy_all();
        w.run(1);
    }
}

}  // namespace
