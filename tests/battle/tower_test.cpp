// The tower and its rocks: reach and pace by level, which walker it aims at, what a rock does, and the
// explosions of the fourth level.
#include <gtest/gtest.h>

#include <functional>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/objRock.hpp"
#include "battle/objTower.hpp"
#include "battle/obj_explosion.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// The tower's foot for every test here; rocks leave from 120 above it, at (145, 285), which is the
// start point the aim test measures from.
constexpr double kTowerX = 145, kTowerY = 405;

// The level is global state and has to be written before create: the reach test reads TowerRange
// and TowerSpeed straight after this returns, with no frame run between.
objTower* tower(BattleWorld& w, int level) {
    gs().TowerLevel = level;
    return w.game().create<objTower>(kTowerX, kTowerY);
}

// Levels outside 1 to 4 are clamped, so 0 and -3 behave as level 1 and 5 behaves as level 4.
TEST(Tower, ReachPaceAndLookByLevelAndOddLevelsTakeTheNearestOne) {
    struct Case {
        int level;
        int range, pace, frame;
    };
    // Levels 3 and 4 share reach, pace and look, so this table cannot tell them apart; the
    // explosion tests further down do that.
    const Case cases[] = {{1, 250, 30, 0}, {2, 450, 30, 1},  {3, 450, 15, 2}, {4, 450, 15, 2},
                          {0, 250, 30, 0}, {-3, 250, 30, 0}, {5, 450, 15, 2}};
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        objTower* t = tower(w, c.level);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(t->TowerRange, c.range);
        EXPECT_EQ(t->TowerSpeed, c.pace);
        EXPECT_EQ(t->image_index, c.frame);
    }
}

TEST(Tower, TheFirstCheckComesSixtyFramesAfterSetUpAndOnlyAWalkerLeftOfTheReachDrawsARock) {
    // The values straddle the level 1 reach of 250. Standing exactly on 250 is already out of
    // reach, so the comparison has to be a strict less-than.
    for (double x : {249.0, 250.0, 260.0}) {
        BattleWorld w;
        w.quiet_fight();
        tower(w, 1);
        w.standing<obj_skeleton_walking>(x, 300);
        std::vector<long long> throws;
        // 125 frames leave room for the checks at frames 60, 90 and 120. The test needs two throws
        // to measure the spacing.
        for (int i = 0; i < 125; ++i) {
            // A throw is seen as a rise in the rock count over a single frame, and i + 1 numbers
            // the frames from 1.
            int before = w.game().count<objRock>();
            w.run(1);
            if (w.game().count<objRock>() > before) throws.push_back(i + 1);
        }
        SCOPED_TRACE(x);
        if (x < 250) {
            // One rock a check, the checks 30 frames apart (a rock that hit is gone before the next).
            ASSERT_GE(throws.size(), 2u);
            EXPECT_EQ(throws[0], 60);
            EXPECT_EQ(throws[1], 90);
        } else {
            EXPECT_TRUE(throws.empty());
        }
    }
}

// Each case sets up a field, forces one check and compares the new rock's velocity with the one
// its expected aim gives. A kind is represented by its first walker alone: if that one is out of
// reach the tower goes on to the next kind, not to another walker of the same kind.
TEST(Tower, TheRockGoesForTheKindItLikesBestByKindNotByDistance) {
    struct Case {
        const char* what;
        std::function<void(BattleWorld&)> field;
        // The aim the rock must take, from the tower's throwing point; no rock when unset.
        bool thrown;
        // Unused when thrown is false, because the loop moves on before reading them.
        double aim_x, aim_y, speed;
    };
    // Far walkers are aimed at with speed 5 and an offset that depends on the kind; for the
    // Skeleton at x 400 the aim is 10 to the left and 400 / 9, about 44.4, above him. The two
    // close walkers get speed 4 and a point 10 left and 40 up, so (190, 200) gives (180, 160).
    const Case cases[] = {
        {"a Skeleton far out before an Armaddon near the fortress",
         [](BattleWorld& w) {
             w.standing<obj_monster1_walking>(60, 200);
             w.standing<obj_skeleton_walking>(400, 300);
         },
         true, 390, 300 - 400 / 9.0, 5},
        {"an archer before an Armaddon",
         [](BattleWorld& w) {
             w.standing<obj_monster1_walking>(300, 250);
             w.standing<obj_en_arch_walking>(420, 200);
         },
         true, 420, 200 - 42, 5},
        {"an enemy spearman close in", [](BattleWorld& w) { w.standing<obj_en_spearman_walking>(190, 200); },
         true, 180, 160, 4},
        {"a Skeleton close in", [](BattleWorld& w) { w.standing<obj_skeleton_walking>(200, 200); }, true, 190,
         160, 4},
        {"the first Skeleton out of reach: the next kind, though another Skeleton is near",
         [](BattleWorld& w) {
             // Creation order matters here. The Skeleton at 500 comes first and is beyond the
             // level 2 reach of 450, which rules out the one at 300 as well.
             w.standing<obj_skeleton_walking>(500, 300);
             w.standing<obj_skeleton_walking>(300, 300);
             w.standing<obj_monster1_walking>(350, 250);
         },
         true, 350, 250 - 35, 5},
        {"only the first Skeleton counts",
         [](BattleWorld& w) {
             w.standing<obj_skeleton_walking>(500, 300);
             w.standing<obj_skeleton_walking>(300, 300);
         },
         false, 0, 0, 0},
        {"Kings, eagles and rising Skeletons are never aimed at",
         [](BattleWorld& w) {
             w.game().create<obj_king_en_arch_walking>(300, 250)->set_speed(0);
             w.game().create<obj_eagle>(300, 200)->set_speed(0);
             w.game().create<obj_skeleton_create>(300, 300);
         },
         false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        objTower* t = tower(w, 2);
        c.field(w);
        // Brings the tower's check forward to the next frame, in place of the sixty-frame wait
        // after set-up.
        t->set_timer(0, 1);
        w.run(1);
        SCOPED_TRACE(c.what);
        objRock* r = w.game().first<objRock>();
        // Once this has passed, a null rock means that none was expected, so skipping the rest of
        // the loop hides no failure.
        ASSERT_EQ(r != nullptr, c.thrown);
        if (!r) continue;
        // Thrown in the frame's timers, it has moved once since, with one pull of gravity.
        double d = eng::point_direction(kTowerX, kTowerY - 120, c.aim_x, c.aim_y);
        // For the close spearman the aim (180, 160) lies 35 right of and 125 above (145, 285),
        // about 129.8 away, so at speed 4 the rock starts with about 1.08 across and -3.85 down.
        EXPECT_NEAR(r->hspeed(), c.speed * eng::dcos(d), 1e-9);
        // The sine is negated because y grows downwards while angles turn upwards; the one pull of
        // gravity is taken off to get back to the speed at the throw.
        EXPECT_NEAR(r->vspeed() - objRock::kGravity, -c.speed * eng::dsin(d), 1e-9);
    }
}

// Level 3 is used because its rocks do their own damage; at level 4 they burst instead and the
// explosion does the harm.
TEST(Tower, RocksWearASkeletonDownInEightHitsAndAnArmaddonInThirtyThree) {
    struct Case {
        const char* what;
        std::function<EnemyForm*(BattleWorld&)> make;
        int hits;
    };
    const Case cases[] = {
        {"Skeleton", [](BattleWorld& w) { return w.standing<obj_skeleton_walking>(240, 300); }, 8},
        {"Armaddon", [](BattleWorld& w) { return w.standing<obj_monster1_walking>(240, 300); }, 33},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        tower(w, 3);
        EnemyForm* e = c.make(w);
        // Id and full health are copied while the walker is surely there. Later frames look him up
        // by id, since e must not be followed after his removal.
        const int id = e->id(), full = e->hp;
        int hits = 0, last = full;
        // The frame limit ends the loop even if the walker cannot be worn down; the checks after
        // it then fail.
        for (int i = 0; i < 2000 && w.game().find(id); ++i) {
            w.run(1);
            auto* now = dynamic_cast<EnemyForm*>(w.game().find(id));
            // Unchanged health means no hit in this frame. A walker who has vanished falls through
            // and is counted, which is how the killing hit gets into the total.
            if (now && now->hp == last) continue;
            ++hits;
            if (now) last = now->hp;
            // Whatever it did, the hit took every rock off the field.
            EXPECT_EQ(w.game().count<objRock>(), 0);
        }
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.game().find(id), nullptr);
        EXPECT_EQ(hits, c.hits);
        // The last health seen is the one before the killing hit, so it reflects one hit fewer
        // than the total: 7 for the Skeleton, 32 for the Armaddon.
        EXPECT_EQ(last, full - (c.hits - 1) * objRock::kDamage);
    }
}

TEST(Tower, OneRockThatHitsTakesEveryRockOffTheFieldAndKillsFreeTheSpearmen) {
    BattleWorld w;
    w.quiet_fight();
    gs().TowerLevel = 2;
    auto* sk = w.standing<obj_skeleton_walking>(400, 300);
    // Low enough for a single rock to kill him, which is what frees the spearman.
    sk->hp = 30;
    auto* fighter = w.game().create<obj_spearman_attack>(30, 380);
    fighter->image_speed = 0;
    // Only this rock is on the Skeleton. The two below are far from him, so their removal has to
    // come from this one's hit.
    w.game().create<objRock>(400, 280);
    w.game().create<objRock>(100, 100);
    w.game().create<objRock>(500, 100);
    w.run(1);
    EXPECT_EQ(w.game().count<objRock>(), 0);
    EXPECT_TRUE(w.game().exists<obj_skeleton_dealth>());
    EXPECT_EQ(fighter->finish, 1);
}

TEST(Tower, RocksPassWhatTheyCannotHurt) {
    const std::function<eng::Instance*(eng::Game&)> makes[] = {
        [](eng::Game& g) { return g.create<obj_skeleton_create>(400, 300); },
        [](eng::Game& g) { return g.create<obj_king_en_arch_walking>(400, 300); },
        [](eng::Game& g) { return g.create<obj_eagle>(400, 290); },
        [](eng::Game& g) { return g.create<obj_en_arch_atSoldier>(400, 300); },
        [](eng::Game& g) { return g.create<obj_skeleton_dealth>(400, 300); },
        [](eng::Game& g) { return g.create<obj_spearman_walking>(400, 300); },
    };
    for (const auto& make : makes) {
        BattleWorld w;
        w.quiet_fight();
        eng::Instance* t = make(w.game());
        t->set_speed(0);
        // Anything that is not an EnemyForm gets a 0 that is not compared later, as the check
        // below repeats the same cast.
        int hp = dynamic_cast<EnemyForm*>(t) ? dynamic_cast<EnemyForm*>(t)->hp : 0;
        w.game().create<objRock>(400, 280);
        w.run(1);
        // A rock that hits is removed with the rest, so one still in the field shows that there
        // was no hit.
        EXPECT_TRUE(w.game().exists<objRock>());
        EXPECT_TRUE(t->alive());
        if (auto* e = dynamic_cast<EnemyForm*>(t)) {
            EXPECT_EQ(e->hp, hp);
        }
    }
}

// The health lost is measured over the explosion's whole life. Some kinds are hurt again in each
// frame it lasts, while others take one blow and the explosion is gone after that frame.
TEST(Tower, AtLevelFourTheNearestRockBurstsAndTheExplosionHurtsByKind) {
    struct Case {
        const char* what;
        std::function<EnemyForm*(BattleWorld&)> make;
        int per_frame;
        bool stays;  // the explosion goes on hitting
    };
    const Case cases[] = {
        {"Skeleton walking", [](BattleWorld& w) { return w.standing<obj_skeleton_walking>(400, 300); }, 20,
         true},
        {"enemy spearman walking",
         [](BattleWorld& w) { return w.standing<obj_en_spearman_walking>(400, 300); }, 15, true},
        {"Armaddon walking", [](BattleWorld& w) { return w.standing<obj_monster1_walking>(400, 300); }, 60,
         false},
        {"archer walking", [](BattleWorld& w) { return w.standing<obj_en_arch_walking>(400, 300); }, 40,
         false},
        {"Skeleton striking",
         [](BattleWorld& w) {
             auto* s = w.game().create<obj_skeleton_attack>(400, 300);
             s->hp = 300;
             s->image_speed = 0;
             return s;
         },
         20, false},
        {"enemy spearman striking",
         [](BattleWorld& w) {
             auto* s = w.game().create<obj_en_spearman_attack>(400, 300);
             s->hp = 700;
             s->image_speed = 0;
             return s;
         },
         20, false},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        gs().TowerLevel = 4;
        EnemyForm* e = c.make(w);
        int hp = e->hp;
        w.game().create<objRock>(400, 280);
        w.game().create<objRock>(600, 100);
        // In this frame the rock turns into the explosion, which does its first damage only in the
        // frame after.
        w.run(1);
        SCOPED_TRACE(c.what);
        // The rock itself did no harm: it burst, and the other one flies on.
        EXPECT_EQ(e->hp, hp);
        ASSERT_TRUE(w.game().exists<obj_explosion>());
        EXPECT_EQ(w.game().count<objRock>(), 1);
        EXPECT_EQ(w.plays(snd_explosion), 1);
        int frames = 0;
        while (w.game().exists<obj_explosion>() && frames < 100) {
            w.run(1);
            ++frames;
        }
        // An Armaddon loses 60 in all, whereas a walking Skeleton loses 20 for every frame counted
        // above.
        EXPECT_EQ(hp - e->hp, c.per_frame * (c.stays ? frames : 1));
        if (!c.stays) {
            EXPECT_EQ(frames, 1);
        }
    }
}

// The rock's life is sixty frames at both levels; the difference is that level 4 leaves an
// explosion behind.
TEST(Tower, ALevelFourRockThatHitsNothingBurstsWhereItIsAfterSixtyFrames) {
    for (int level : {3, 4}) {
        BattleWorld w;
        w.quiet_fight();
        gs().TowerLevel = level;
        objRock* r = w.game().create<objRock>(300, 100);
        w.run(59);
        ASSERT_TRUE(r->alive());
        // Copied now because the rock is gone after the next frame; the tolerance of 5 below
        // allows for its movement in that frame.
        double y = r->y;
        w.run(1);
        EXPECT_EQ(w.game().count<objRock>(), 0);
        obj_explosion* e = w.game().first<obj_explosion>();
        EXPECT_EQ(e != nullptr, level == 4);
        if (e) {
            EXPECT_NEAR(e->y, y, 5);
        }
    }
}

}  // namespace
