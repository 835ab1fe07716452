// Pitch and fire: puddles catching from each other, how long a fire burns and sounds, what it burns and how
// fast, and the BURN button of the colonies.
#include <gtest/gtest.h>

#include <functional>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/obj_burn.hpp"
#include "battle/obj_oil.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// Lights puddles with ignite() or through the BURN button, then counts the frames until a puddle
// catches, a fire goes out or a victim changes form. A burning puddle is replaced by an
// obj_oil_fire and a burnt enemy by its death form, so the tests follow them by id or by counting
// instances. Victims are held still with speed, timers or animation zeroed, which leaves the fire
// as the only thing acting on them. The last test goes through the real controls instead: pour
// before the fight, start it, then burn.
TEST(Pitch, TouchingPuddlesCatchOneAfterAnotherFourFramesAfterTheFireFirstTouchesThem) {
    BattleWorld w;
    w.quiet_fight();
    // A row: each puddle overlaps the next, the first and the last do not touch.
    obj_oil* row[3] = {w.game().create<obj_oil>(300, 250), w.game().create<obj_oil>(340, 250),
                       w.game().create<obj_oil>(380, 250)};
    int ids[3] = {row[0]->id(), row[1]->id(), row[2]->id()};
    auto* apart = w.game().create<obj_oil>(500, 250);
    row[0]->ignite();
    // The fire touches the second puddle in the next frame's collisions; it burns 4 frames after that.
    std::vector<int> caught;
    for (int f = 1; f <= 20; ++f) {
        w.run(1);
        // The size test records each puddle once: the second may add an entry only while the list
        // is empty, the third only while it has fewer than two. Touched in frame 1, the second
        // goes at 1 + 4 = 5 and the third four frames later at 9.
        for (int i = 1; i < 3; ++i)
            if (w.game().find(ids[i]) == nullptr && int(caught.size()) < i) caught.push_back(f);
    }
    EXPECT_EQ(caught, (std::vector<int>{5, 9}));
    EXPECT_EQ(w.game().count<obj_oil_fire>(), 3);
    // It lies 120 pixels beyond the end of the row, out of reach of the fires.
    EXPECT_TRUE(apart->alive());
    EXPECT_EQ(apart->change, 1);
}

TEST(Pitch, AFireBurnsSixteenLoopsAndStartsItsSoundElevenTimes) {
    BattleWorld w;
    w.quiet_fight();
    w.game().create<obj_oil>(400, 250)->ignite();
    obj_oil_fire* fire = w.game().first<obj_oil_fire>();
    // Frames for one pass of the animation: its images divided by the images advanced per frame,
    // with 0.5 added to round to the nearest whole number.
    const int loop = int(fire->image_number() / obj_oil_fire::kAnimation + 0.5);
    int frames = 0;
    // The limit ends the test with a failure instead of a hang should the fire never go out.
    while (w.game().exists<obj_oil_fire>() && frames < 2000) {
        w.run(1);
        ++frames;
    }
    EXPECT_EQ(frames, 16 * loop);
    EXPECT_EQ(w.plays(snd_fire), 11);
}

TEST(Pitch, WhatBurnsAndHowFast) {
    struct Case {
        const char* what;
        std::function<EnemyForm*(BattleWorld&)> make;
        int frames;  // of touch until its death form stands
        bool frees_fighter;
    };
    // The counts fit a loss of 7 hundredths of a hit point a frame, rounded up: 300 / 7 gives 43
    // for a Skeleton, 1300 / 7 gives 186 for an Armaddon, and 700 / 7 gives 100 for the enemy
    // spearman.
    const Case cases[] = {
        {"Skeleton", [](BattleWorld& w) { return w.standing<obj_skeleton_walking>(400, 260); }, 43, false},
        {"Armaddon", [](BattleWorld& w) { return w.standing<obj_monster1_walking>(400, 260); }, 186, false},
        {"rising Skeleton", [](BattleWorld& w) { return w.game().create<obj_skeleton_create>(400, 260); }, 43,
         false},
        {"Skeleton Archer", [](BattleWorld& w) { return w.standing<obj_en_arch_walking>(300, 260); }, 115,
         false},
        // An enemy spearman's death form frees the nearest fighter itself, whatever killed him.
        {"enemy spearman", [](BattleWorld& w) { return w.standing<obj_en_spearman_walking>(400, 260); }, 100,
         true},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        auto* fighter = w.game().create<obj_spearman_attack>(30, 380);
        // A fighter strikes when his animation ends, however far off the enemy is. Stopping it
        // keeps his strikes out of the burning time, and his finish flag still shows whether a
        // death released him.
        fighter->image_speed = 0;
        EnemyForm* e = c.make(w);
        e->image_speed = 0;  // a rising Skeleton stays rising
        const int id = e->id();
        w.game().create<obj_oil>(e->x, e->y - 10)->ignite();
        int frames = 0;
        // The id stops being found when the death form takes over. 400 frames is well above the
        // slowest case, 186.
        while (w.game().find(id) && frames < 400) {
            w.run(1);
            ++frames;
        }
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(fighter->finish, c.frees_fighter ? 1 : 0);
    }
}

TEST(Pitch, AKingBurnsAHitPointInTenFramesAndTheArcherAtTheWallEaglesAndSpearmenDoNotBurn) {
    BattleWorld w;
    w.quiet_fight();
    auto* king = w.game().create<obj_king_en_arch_walking>(400, 260);
    king->set_speed(0);
    // His countdown to stop and shoot is cleared, so he stays in the walking form for the whole
    // burn.
    king->set_timer(0, 0);
    auto* melee = w.game().create<obj_en_arch_atSoldier>(250, 260);
    melee->image_speed = 0;
    // Given by hand to a form created directly, so that a loss would show.
    melee->hp = 800;
    auto* eagle = w.game().create<obj_eagle>(320, 250);
    eagle->set_speed(0);
    eagle->set_timer(obj_eagle::kTimerDrop, 0);
    auto* man = w.game().create<obj_spearman_walking>(520, 260);
    // One fire for each of the four, at the same x, so that those who do not burn are really
    // standing in one.
    for (double x : {250.0, 320.0, 400.0, 520.0}) w.game().create<obj_oil>(x, 250)->ignite();
    w.run(10);
    // Ten hundredths a frame for ten frames: 100, which is one hit point.
    EXPECT_EQ(king->hp, 18000 - 10 * 10);
    EXPECT_EQ(melee->hp, 800);
    EXPECT_TRUE(eagle->alive());
    EXPECT_TRUE(man->alive());
}

TEST(Pitch, BurnLightsEveryPuddleOnceInAColony) {
    BattleWorld w;
    gs().village = "2";
    gs().pitch = 2;
    w.enter_battle();
    w.world.tap(500, 420);  // DROP PITCH
    w.run(2);
    w.world.backend().press(w.world.backend().next_frame(), 300, 250);
    w.run(1);
    w.world.release(300, 250);
    // Leaves time between the two pours, so the second press starts a pour of its own.
    w.run(20);
    w.world.backend().press(w.world.backend().next_frame(), 500, 200);
    w.run(1);
    w.world.release(500, 200);
    w.run(1);
    ASSERT_EQ(w.game().count<obj_oil>(), 2);
    // The pitch has to be down before this, as the pouring belongs to the time before the fight.
    w.start_fight();
    ASSERT_TRUE(w.game().exists<obj_burn>());
    w.world.tap(obj_burn::kX, obj_burn::kY);
    w.run(2);
    EXPECT_EQ(w.game().count<obj_oil>(), 0);
    EXPECT_EQ(w.game().count<obj_oil_fire>(), 2);
    // The button removes itself with its one use.
    EXPECT_FALSE(w.game().exists<obj_burn>());
    EXPECT_EQ(w.plays(snd_click), 3);  // DROP PITCH, Fight and BURN
}

}  // namespace
