// The battle's preparation: spearmen onto their slots, pitch in its zone, the fight's start and the ways out.
#include <gtest/gtest.h>

#include "battle/hero.hpp"
#include "battle/objTower.hpp"
#include "battle/obj_back_from_battle.hpp"
#include "battle/obj_burn.hpp"
#include "battle/obj_drop_pitch.hpp"
#include "battle/obj_fight.hpp"
#include "battle/obj_oil.hpp"
#include "battle/obj_pause.hpp"
#include "battle/obj_power.hpp"
#include "battle/obj_wall.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"
#include "core/obj_exit.hpp"
#include "core/sys_pause.hpp"
#include "village/obj_GoToBattle.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

TEST(Fortress, SetsUpThePreparation) {
    BattleWorld w;
    // The wounded value is there to show that entering a battle heals the hero to 100.
    gs().hero_health = 12;
    gs().recruit_spearman = 7;
    gs().pitch = 3;
    w.enter_battle();
    EXPECT_EQ(gs().hero_health, 100);
    // sp counts the spearmen still to be thrown out. It starts as a copy of recruit_spearman, and
    // only the copy goes down during the preparation.
    EXPECT_EQ(gs().sp, 7);
    EXPECT_EQ(gs().fight, 0);
    ASSERT_NE(w.game().first<obj_back_from_battle>(), nullptr);
    EXPECT_EQ(w.game().first<obj_fight>()->x, 370);
    EXPECT_EQ(w.game().first<obj_drop_pitch>()->x, 500);
    ASSERT_NE(w.game().first<objTower>(), nullptr);
    EXPECT_EQ(w.game().first<objTower>()->x, 145);
    EXPECT_EQ(w.game().first<objTower>()->y, 405);
    EXPECT_EQ(w.sounding(snd_field_music), 2);
    EXPECT_EQ(w.platform.count("ad_load_rewarded"), 1);
}

TEST(Fortress, ThrowsSpearmenOntoTheSlotsInOrderWhileTheyLast) {
    BattleWorld w;
    gs().recruit_spearman = 3;
    w.enter_battle();
    std::vector<std::string> shown;
    // One tap more than there are men: the fourth finds none left, so the display stays at 0 and
    // nobody is added.
    for (int i = 0; i < 4; ++i) {
        w.world.tap(65, 300);
        w.run(2);
        shown.push_back(w.text_at(45, 245)->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0", "0"}));
    auto men = w.game().all<obj_spearman_walking>();
    ASSERT_EQ(men.size(), 3u);
    EXPECT_EQ(std::make_pair(men[0]->x, men[0]->y), std::make_pair(17.0, 380.0));
    EXPECT_EQ(std::make_pair(men[1]->x, men[1]->y), std::make_pair(15.0, 353.0));
    EXPECT_EQ(std::make_pair(men[2]->x, men[2]->y), std::make_pair(55.0, 380.0));
    EXPECT_EQ(gs().recruit_spearman, 3);  // throwing out spends nothing
}

TEST(Fortress, FillsAllTwentySlotsInTheirOddOrderAndSkipsOnesHeldByFighters) {
    BattleWorld w;
    gs().recruit_spearman = 30;
    obj_fortress* f = w.enter_battle();
    // A fighting spearman holds slot 2.
    w.game().create<obj_spearman_attack>(15, 353);
    // The 22 presses are more than the free slots. With one of the twenty held, 19 men are placed
    // and the last three presses cost nothing, so sp ends at 30 - 19 = 11.
    for (int i = 0; i < 22; ++i) f->on_press();
    // The list follows the order of filling without the held slot 2, so it must not be sorted. The
    // column at 265 fills 330, 355, 305, while the one at 305 fills 355, 330, 305.
    const int expect[][2] = {{17, 380},  {55, 380},  {55, 353},  {85, 365},  {115, 365},
                             {155, 330}, {155, 355}, {225, 330}, {225, 355}, {225, 305},
                             {265, 330}, {265, 355}, {265, 305}, {305, 355}, {305, 330},
                             {305, 305}, {345, 355}, {345, 330}, {345, 305}};
    auto men = w.game().all<obj_spearman_walking>();
    ASSERT_EQ(men.size(), 19u);  // every slot is taken while only 19 stand
    for (size_t i = 0; i < men.size(); ++i) {
        EXPECT_EQ(men[i]->x, expect[i][0]) << i;
        EXPECT_EQ(men[i]->y, expect[i][1]) << i;
    }
    EXPECT_EQ(gs().sp, 11);
}

struct PourCase {
    double x, y;
    bool pours;
};

// The zone runs from 220 to 610 across and from 160 to 320 down, with the borders themselves
// outside. Each border is tried once, next to points one pixel inside two opposite corners.
TEST(Fortress, PoursOnlyStrictlyInsideTheZone) {
    const PourCase cases[] = {{221, 161, true},  {609, 319, true},  {220, 250, false}, {610, 250, false},
                              {400, 160, false}, {400, 320, false}, {400, 250, true}};
    for (const PourCase& c : cases) {
        BattleWorld w;
        gs().pitch = 5;
        obj_fortress* f = w.enter_battle();
        // Set by hand in place of a release on DROP PITCH, so that only the position decides.
        f->candrop = 1;
        w.world.backend().press(w.world.backend().next_frame(), c.x, c.y);
        w.run(1);
        EXPECT_EQ(w.game().count<obj_oil>(), c.pours ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST(Fortress, AHeldPressPoursOncePerFifteenFramesWhilePitchLasts) {
    BattleWorld w;
    gs().pitch = 2;
    w.enter_battle();
    // Nothing pours before DROP PITCH was released.
    w.world.backend().press(w.world.backend().next_frame(), 400, 250);
    w.run(20);
    EXPECT_EQ(w.game().count<obj_oil>(), 0);
    // The press must end before the button can be tapped, as a hold begun earlier would not count
    // as a new press.
    w.world.release(400, 250);
    w.run(1);

    w.world.tap(500, 420);  // DROP PITCH
    w.run(2);
    w.world.backend().press(w.world.backend().next_frame(), 400, 250);
    w.run(1);
    // The first puddle comes on the frame of the press and the next 15 frames later: 14 more
    // frames still show one, the 15th shows two.
    EXPECT_EQ(w.game().count<obj_oil>(), 1);
    EXPECT_EQ(gs().pitch, 1);
    w.run(14);
    EXPECT_EQ(w.game().count<obj_oil>(), 1);
    w.run(1);
    EXPECT_EQ(w.game().count<obj_oil>(), 2);
    EXPECT_EQ(gs().pitch, 0);
    // Four more periods pass under the same held press, but the pitch is used up and nothing
    // pours.
    w.run(60);
    EXPECT_EQ(w.game().count<obj_oil>(), 2);
    // The first puddle took the way back.
    EXPECT_FALSE(w.game().exists<obj_back_from_battle>());
}

// The village, the puddle and the state of the wall before FIGHT, followed by the objects that
// must stand once the fight has begun.
struct StartCase {
    const char* village;
    bool puddle;
    int wall;
    bool power, burn;
    bool standing_wall, broken_wall;
};

TEST(Fortress, TheFightStartsFifteenFramesAfterFightWithTheVillagesObjects) {
    // The wall value 0 means no wall, 1 a standing one and 2 a broken one. The puddle brings
    // obj_burn in village 2, but in the second case, where obj_power appears, it does not.
    const StartCase cases[] = {
        {"", false, 0, true, false, false, false},   {"", true, 1, true, false, true, false},
        {"2", true, 2, false, true, false, true},    {"3", false, 1, false, false, true, false},
        {"4", false, 0, false, false, false, false},
    };
    for (const StartCase& c : cases) {
        BattleWorld w;
        gs().village = c.village;
        gs().wall = c.wall;
        w.enter_battle();
        // The puddle is put down before FIGHT is tapped, because what the fight sets up depends on
        // whether one is there.
        if (c.puddle) w.game().create<obj_oil>(400, 250);
        w.world.tap(370, 420);
        w.run(2);
        // The buttons go and the fight flag is set on the release, but the controller is not there
        // yet.
        EXPECT_EQ(gs().fight, 1);
        EXPECT_FALSE(w.game().exists<obj_fight>());
        EXPECT_FALSE(w.game().exists<obj_drop_pitch>());
        EXPECT_FALSE(w.game().exists<obj_back_from_battle>());
        // Fourteen frames without a controller and then one with it pin the delay to exactly 15.
        w.run(14);
        EXPECT_FALSE(w.game().exists<obj_controller>());
        w.run(1);
        SCOPED_TRACE(std::string("village \"") + c.village + "\"");
        ASSERT_NE(w.game().first<obj_controller>(), nullptr);
        EXPECT_EQ(w.game().first<obj_controller>()->x, 270);
        EXPECT_EQ(w.game().first<obj_pause>()->x, 35);
        obj_archer* hero = w.game().first<obj_archer>();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(std::make_pair(hero->x, hero->y), std::make_pair(78.0, 155.0));
        EXPECT_EQ(w.game().exists<obj_power>(), c.power);
        EXPECT_EQ(w.game().exists<obj_burn>(), c.burn);
        EXPECT_EQ(w.game().exists<obj_wall>(), c.standing_wall);
        EXPECT_EQ(w.game().exists<obj_wall_broken>(), c.broken_wall);
        // A standing and a broken wall are different types, so the pointer is brought to their
        // common base and the position checked once for both.
        eng::Instance* wall = c.standing_wall ? static_cast<eng::Instance*>(w.game().first<obj_wall>())
                              : c.broken_wall ? w.game().first<obj_wall_broken>()
                                              : nullptr;
        if (wall) {
            EXPECT_EQ(std::make_pair(wall->x, wall->y), std::make_pair(180.0, 310.0));
        }
        if (c.power) {
            obj_power* p = w.game().first<obj_power>();
            EXPECT_EQ(std::make_pair(p->x, p->y), std::make_pair(555.0, 433.0));
        }
    }
}

TEST(Fortress, AfterTheCampaignOnlyAPendingDefenceCanBeFought) {
    {
        BattleWorld w;
        // Level 26 lies just past the last campaign level, 25, so without an attacking army there
        // is nothing to fight. Pitch is given to show that its button stays away even when there
        // is some to drop.
        gs().lvl = 26;
        gs().pitch = 4;
        w.enter_battle();
        w.run(1);
        EXPECT_FALSE(w.game().exists<obj_fight>());
        EXPECT_FALSE(w.game().exists<obj_drop_pitch>());
        EXPECT_TRUE(w.game().exists<obj_back_from_battle>());
        EXPECT_EQ(w.platform.count("ad_load_rewarded"), 1);  // asked for even so
    }
    {
        BattleWorld w;
        gs().lvl = 26;
        // The same level with an army waiting: the defence does not depend on the campaign, so
        // FIGHT is offered again and the army's size becomes the enemy count.
        gs().AttackingArmy = 3;
        gs().BattleID = 77;
        w.enter_battle();
        EXPECT_TRUE(w.game().exists<obj_fight>());
        obj_controller* c = w.start_fight();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, BattleKind::defence);
        EXPECT_EQ(gs().en_left, 3);
    }
}

TEST(Fortress, BackBeforeTheFightRebuildsTheMainPageWithNothingSpent) {
    BattleWorld w;
    gs().recruit_spearman = 5;
    gs().pitch = 2;
    w.enter_battle();
    // Two spearmen are thrown out first, so that the unchanged 5 at the end shows that leaving
    // takes them back.
    w.world.tap(65, 300);
    w.world.tap(65, 300);
    w.run(4);
    // Press and release are sent apart because they do different things: the music stops on the
    // press, but the page changes only on the release.
    w.world.backend().press(w.world.backend().next_frame(), 250, 420);
    w.run(1);
    EXPECT_EQ(w.sounding(snd_field_music), 0);
    w.world.release(250, 420);
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_fortress>());
    EXPECT_FALSE(w.game().exists<obj_spearman_walking>());
    EXPECT_TRUE(w.game().exists<obj_GoToBattle>());
    EXPECT_EQ(gs().recruit_spearman, 5);
    EXPECT_EQ(gs().pitch, 2);
}

TEST(Fortress, TheBackKeyPausesAndAsksToLeaveInEveryPhase) {
    // The preparation and the fight have different objects in the room, so the key is tried in
    // both.
    for (bool fighting : {false, true}) {
        BattleWorld w;
        w.enter_battle();
        if (fighting) w.start_fight();
        // The Back key reaches the game as Backspace.
        w.world.key(eng::Key::Backspace);
        w.run(1);
        EXPECT_TRUE(w.game().exists<sys_pause>()) << fighting;
        EXPECT_TRUE(w.game().exists<obj_exit>()) << fighting;
        EXPECT_FALSE(w.game().exists<obj_fortress>()) << "frozen under the pause";
    }
}

}  // namespace
