// The ground enemies: hit points, the walk and its escape, the stops and strikes at the wall and at
// spearmen, the hand-over of hit points between forms, dying and counting.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_en_arraw.hpp"
#include "battle/obj_wall.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// A walker on its way already, heading straight left.
template <class T>
T* walking_left(BattleWorld& w, double x, double y, double speed = 1) {
    T* t = w.game().create<T>(x, y);
    // With the start timer cleared and move at 0, the walker skips its standing delay. Left alone,
    // the delay would run out during the test and turn it toward the gate.
    t->set_timer(EnemyWalker::kTimerStart, 0);
    t->move = 0;
    t->motion_set(180, speed);
    return t;
}

// The forms share only the base EnemyForm, so each case carries a function that creates its own
// type and returns it as that base.
struct HpCase {
    const char* village;
    std::function<EnemyForm*(eng::Game&)> make;
    int hp;
};

TEST(Enemies, HitPointsGrowWithTheColony) {
    auto sk = [](eng::Game& g) { return static_cast<EnemyForm*>(g.create<obj_skeleton_walking>(400, 250)); };
    auto rs = [](eng::Game& g) { return static_cast<EnemyForm*>(g.create<obj_skeleton_create>(400, 250)); };
    auto ad = [](eng::Game& g) { return static_cast<EnemyForm*>(g.create<obj_monster1_walking>(400, 250)); };
    auto es = [](eng::Game& g) {
        return static_cast<EnemyForm*>(g.create<obj_en_spearman_walking>(700, 250));
    };
    auto sa = [](eng::Game& g) { return static_cast<EnemyForm*>(g.create<obj_en_arch_walking>(400, 250)); };
    auto ka = [](eng::Game& g) {
        return static_cast<EnemyForm*>(g.create<obj_king_en_arch_walking>(400, 250));
    };
    // The village number adds 100 hit points a step to most kinds: at 4 a skeleton has 300 + 400 =
    // 700 and obj_en_arch_walking 800 + 400 = 1200, at 2 the Armaddon has 1300 + 200 = 1500. The
    // enemy spearman keeps 700 throughout.
    const HpCase cases[] = {
        {"", sk, 300}, {"4", sk, 700}, {"", rs, 300}, {"4", rs, 700},  {"", ad, 1300},   {"2", ad, 1500},
        {"", es, 700}, {"3", es, 700}, {"", sa, 800}, {"4", sa, 1200}, {"3", ka, 18000},
    };
    for (const HpCase& c : cases) {
        // Hit points are taken from the village when the enemy is created, so the village must be
        // set before make runs.
        BattleWorld w;
        gs().village = c.village;
        EXPECT_EQ(c.make(w.game())->hp, c.hp) << "village \"" << c.village << "\"";
    }
}

// The population is given as the value afterwards, since it stops at 0. The other columns are
// differences from the starting values set in the test.
struct EscapeCase {
    const char* kind;
    int population;
    int population_after;
    long long points_change, money_change;
    int before_battle_change;
};

// A skeleton or enemy spearman takes 5 villagers and an Armaddon 15, never below 0. With 2
// villagers the enemy spearman lacks 3, which cost 200 gold each, 600 in all.
// PopulationBeforeBattle rises by the same 3, from 2 to 5, so the loss measured against it is
// still the full 5.
TEST(Enemies, AnEscapeCostsVillagersAndTheEnemySpearmanPaysInGoldForTheMissingOnes) {
    const EscapeCase cases[] = {
        {"SK", 100, 95, 0, 0, 0}, {"SK", 3, 0, 0, 0, 0},     {"AD", 100, 85, 0, 0, 0},
        {"AD", 10, 0, 0, 0, 0},   {"ES", 100, 95, -2, 0, 0}, {"ES", 2, 0, -2, -600, 3},
    };
    for (const EscapeCase& c : cases) {
        BattleWorld w;
        obj_controller* ctl = w.quiet_fight();
        GameState& s = gs();
        s.population = c.population;
        // Kept equal to the population, so that what the escape adds to it can be read off
        // directly.
        ctl->PopulationBeforeBattle = c.population;
        // With 5 enemies one escape leaves 4, and the battle does not end before the values are
        // read.
        s.en_left = 5;
        s.money = 1000;
        s.military_points = 50;
        std::string k = c.kind;
        if (k == "SK") walking_left<obj_skeleton_walking>(w, -10, 300);
        if (k == "AD") walking_left<obj_monster1_walking>(w, -10, 300);
        if (k == "ES") walking_left<obj_en_spearman_walking>(w, -5, 300);
        ASSERT_TRUE(w.world.run_until([&] { return s.en_left == 4; }, 20)) << k;
        SCOPED_TRACE(k + " with " + std::to_string(c.population));
        EXPECT_EQ(s.population, c.population_after);
        EXPECT_EQ(s.military_points, 50 + c.points_change);
        EXPECT_EQ(s.money, 1000 + c.money_change);
        EXPECT_EQ(ctl->PopulationBeforeBattle, c.population + c.before_battle_change);
        EXPECT_FALSE(w.game().exists<EnemyWalker>());
    }
}

TEST(Enemies, TheScreamsAtTheEdgeAndNoEscapeOnceTheHeroHasFallen) {
    {
        BattleWorld w;
        w.quiet_fight();
        walking_left<obj_monster1_walking>(w, 3, 300);
        w.world.run_until([&] { return gs().en_left == 2; }, 40);
        // The Armaddon's own scream repeats while it nears the edge, but the villagers scream
        // once, at the escape.
        EXPECT_GT(w.plays(snd_scream), 10);
        EXPECT_EQ(w.plays(snd_villagers_scream), 1);
    }
    {
        BattleWorld w;
        w.quiet_fight();
        gs().hero_health = 0;
        auto* sk = walking_left<obj_skeleton_walking>(w, -10, 300);
        w.run(40);
        EXPECT_TRUE(sk->alive());
        // From -10 at one pixel a frame it reaches about -50, well past where an escape would have
        // counted. It stays alive and uncounted because the battle is already lost.
        EXPECT_LT(sk->x, -40);
        EXPECT_EQ(gs().en_left, 3);
        EXPECT_EQ(gs().population, 100);
        EXPECT_EQ(w.plays(snd_villagers_scream), 0);
    }
}

TEST(Enemies, WalkersHeadForTheGateThenTurnToTheVillage) {
    BattleWorld w;
    w.quiet_fight();
    auto* sk = w.game().create<obj_skeleton_walking>(650, 150);
    w.run(39);
    EXPECT_EQ(sk->x, 650);  // stands its 40 frames
    w.run(2);
    // The direction is fixed while it still stands at its starting point, so it can be compared
    // almost exactly with the line to the gate at (200, 340).
    EXPECT_NEAR(sk->direction(), eng::point_direction(650, 150, 200, 340), 1e-9);
    EXPECT_NEAR(sk->speed(), 0.6, 1e-9);
    // Some 465 pixels at 0.6 a frame take about 776 frames, so 2000 is only a limit against
    // hanging.
    ASSERT_TRUE(w.world.run_until([&] { return sk->y > 331; }, 2000));
    w.run(1);
    // The walker has moved on since it turned, so the line from its present place to the village
    // differs slightly from the one it took. Hence the tolerance of a whole degree.
    EXPECT_NEAR(sk->direction(), eng::point_direction(sk->x, sk->y, -50, 365), 1);

    // The enemy spearman walks in straight from beyond the edge, looking again every 60 frames.
    auto* es = w.game().create<obj_en_spearman_walking>(685, 200);
    w.run(41 + 60);
    // Of the 101 frames it walked 62, so it has come 0.7 * 62 = 43.4 pixels to 641.6. That is
    // still outside the 640 edge, and the first look lets it go straight on.
    EXPECT_NEAR(es->x, 685 - 0.7 * 62, 1e-6);  // walking from the frame its delay ran out
    EXPECT_EQ(es->y, 200);
    w.run(60);
    EXPECT_LT(es->x, 640);
    EXPECT_GT(es->y, 200);  // now toward the gate
}

TEST(Enemies, ASkeletonStrikesTheWallAfterSixtyFramesAndAnimationUntilItBreaks) {
    BattleWorld w;
    w.quiet_fight();
    gs().wall = 1;
    w.game().create<obj_wall>(180, 310);
    w.game().create<obj_skeleton_walking>(205, 330);
    std::vector<long long> strikes;
    // The wall starts with 20 hit points and a strike takes one, so the frame of each change is
    // the frame of a strike.
    int last = 20;
    bool damaged_look = false;
    for (int i = 0; i < 3000 && w.game().exists<obj_wall>(); ++i) {
        w.run(1);
        obj_wall* wall = w.game().first<obj_wall>();
        // A wall that is gone is read as 0, so the strike that breaks it is recorded too.
        int hp = wall ? wall->hp : 0;
        if (hp != last) {
            strikes.push_back(w.game().frame());
            last = hp;
        }
        // Written again on each frame with 10 hit points, so the last such frame decides. By half
        // its strength the wall must show its damaged image.
        if (wall && hp == 10) damaged_look = wall->image_index == 1;
    }
    // 60 frames of standing, then the striking animation (5 frames at 0.2, from the frame the countdown
    // ran out); the strike comes on the next frame, the first of the new walker's 60.
    const long long cycle = 60 + 25;
    ASSERT_EQ(strikes.size(), 20u);
    // Only the gaps between strikes are compared, because the first strike also includes the
    // walker's arrival. Twenty strikes at 85 frames make about 1700, well within the loop's 3000.
    for (size_t i = 1; i < strikes.size(); ++i) EXPECT_EQ(strikes[i] - strikes[i - 1], cycle) << i;
    EXPECT_TRUE(damaged_look);
    EXPECT_TRUE(w.game().exists<obj_wall_broken>());
    // The broken state is stored as 2, the value from which a later battle sets up a broken wall.
    EXPECT_EQ(gs().wall, 2);
    EXPECT_EQ(w.plays(snd_wall_break), 1);
    // Nothing holds it now: it walks on through the gate.
    w.run(100);
    // Each strike swaps the skeleton between its walking and striking forms, so the one created at
    // the start is gone and the present one is looked up.
    ASSERT_NE(w.game().first<obj_skeleton_walking>(), nullptr);
    EXPECT_LT(w.game().first<obj_skeleton_walking>()->x, 190);
}

// Two units of one kind stand on exactly the same point with different hit points and go through
// walking, striking and walking again. A hand-over that found its partner by place would give one
// the other's hit points.
template <class Walker>
void stacked_keep_their_own(int hp_a, int hp_b) {
    BattleWorld w;
    w.quiet_fight();
    auto* wall = w.game().create<obj_wall>(180, 310);
    w.game().create<Walker>(205, 330)->hp = hp_a;
    w.game().create<Walker>(205, 330)->hp = hp_b;
    // Three strikes come within some 260 frames; a fault that stops them fails here instead of hanging.
    for (int strikes = 0, frames = 0; strikes < 3; ++frames) {
        ASSERT_LT(frames, 1000) << "the wall took " << strikes << " strikes";
        int before = wall->hp;
        w.run(1);
        // Both units can strike in the same frame, so the drop itself is added and not just one.
        if (wall->hp != before) strikes += before - wall->hp;
    }
    w.run(1);
    // A multiset ignores the order of the units but keeps their number, so a lost unit or a value
    // copied to both would fail.
    std::multiset<int> hps;
    for (Walker* k : w.game().all<Walker>()) hps.insert(k->hp);
    EXPECT_EQ(hps, (std::multiset<int>{hp_a, hp_b}));
}

TEST(Enemies, UnitsStackedAtTheWallKeepTheirOwnHitPointsThroughEveryChange) {
    stacked_keep_their_own<obj_skeleton_walking>(300, 100);
    stacked_keep_their_own<obj_monster1_walking>(1300, 500);
    stacked_keep_their_own<obj_en_spearman_walking>(700, 300);
}

TEST(Enemies, AnArmaddonShotDownAsItBeginsToStrikeDiesWithoutTheStrike) {
    BattleWorld w;
    w.quiet_fight();
    auto* wall = w.game().create<obj_wall>(180, 310);
    auto* m = w.game().create<obj_monster1_walking>(225, 330);
    // Lowered so that one arrow is enough. In the rising skeleton's test an arrow takes 500, which
    // the Armaddon's usual 1300 would survive.
    m->hp = 300;
    ASSERT_TRUE(w.world.run_until([&] { return m->wall == 1; }, 200));
    // Its countdown runs out next frame; the walker stands that frame beside its striking form, and an
    // arrow takes it there.
    m->set_timer(EnemyWalker::kTimerStrike, 1);
    w.arrow_at(m->x, m->y - 20);
    w.run(1);
    ASSERT_TRUE(w.game().exists<obj_monster1_attack>());
    ASSERT_TRUE(m->alive());
    EXPECT_LE(m->hp, 0);
    // The frame after the hit removes the walker and its striking form together. If only the
    // walker went, the striking form would live on and strike the wall.
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_monster1_attack>());
    EXPECT_FALSE(w.game().exists<obj_monster1_walking>());
    EXPECT_TRUE(w.game().exists<obj_monster1_dealth>());
    w.run(60);
    EXPECT_EQ(wall->hp, 20);
}

// One arrangement around a striker and who must suffer from the strike. Where there is no wall,
// wall_hp_after is not read.
struct StrikeCase {
    const char* what;
    bool wall;
    double standing_x;  // 0: none
    double fighting_x;  // 0: none
    int wall_hp_after;
    bool standing_dies, fighting_dies;
};

TEST(Enemies, AStrikeHitsTheWallOrTheNearerSpearman) {
    // The striker at (230, 330) is 10 pixels from the wall's box.
    const StrikeCase cases[] = {
        {"wall only", true, 0, 0, 19, false, false},
        {"standing as near as the wall", true, 272, 0, 20, true, false},
        {"standing farther", true, 290, 0, 19, false, false},
        {"fighting nearer", true, 0, 262, 20, false, true},
        {"fighting nearer than a nearer standing one", true, 265, 258, 20, false, true},
        {"no wall, a fighter anywhere", false, 0, 400, 20, false, true},
        {"no wall, only a standing one", false, 262, 0, 20, false, false},
    };
    for (const StrikeCase& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        eng::Game& g = w.game();
        obj_wall* wall = c.wall ? g.create<obj_wall>(180, 310) : nullptr;
        auto* striker = g.create<obj_skeleton_attack>(230, 330);
        if (c.standing_x > 0) g.create<obj_spearman_walking>(c.standing_x, 330);
        if (c.fighting_x > 0) g.create<obj_spearman_attack>(c.fighting_x, 330);
        // The strike is called directly and no frame runs, so nobody has moved from the positions
        // in the table.
        ground_strike(*striker);
        SCOPED_TRACE(c.what);
        if (wall) {
            EXPECT_EQ(wall->hp, c.wall_hp_after);
        }
        EXPECT_EQ(g.exists<obj_spearman_walking>(), c.standing_x > 0 && !c.standing_dies);
        EXPECT_EQ(g.exists<obj_spearman_attack>(), c.fighting_x > 0 && !c.fighting_dies);
        EXPECT_EQ(g.exists<obj_spearman_dealth>(), c.standing_dies || c.fighting_dies);
    }
}

TEST(Enemies, AKillByArrowDiesNextFrameReleasesTheSpearmanAndCountsFortyNineFramesLater) {
    BattleWorld w;
    w.quiet_fight();
    gs().en_left = 1;
    gs().military_points = 0;
    w.game().create<obj_spearman_attack>(300, 360);
    auto* sk = w.game().create<obj_skeleton_walking>(400, 250);
    w.arrow_at(400, 230);
    w.run(1);
    EXPECT_TRUE(sk->alive());
    EXPECT_LE(sk->hp, 0);
    EXPECT_FALSE(w.game().exists<obj_arrow>());
    // The id is kept because the skeleton is destroyed in the next frame, after which sk must not
    // be used.
    int id = sk->id();
    w.run(1);
    EXPECT_EQ(w.game().find(id), nullptr);
    ASSERT_TRUE(w.game().exists<obj_skeleton_dealth>());
    // Released, the fighter stands on his point again.
    EXPECT_FALSE(w.game().exists<obj_spearman_attack>());
    ASSERT_NE(w.game().exactly_at<obj_spearman_walking>(300, 360), nullptr);
    // The points are paid as soon as the death form appears; the enemy count waits for that form
    // to finish. A battle therefore cannot be won while the last enemy is still falling.
    EXPECT_EQ(gs().military_points, 10);
    w.run(48);
    EXPECT_EQ(gs().en_left, 1);
    EXPECT_EQ(w.plays(snd_victory), 0);
    // One frame after the 48 the form ends, lowers en_left to 0 and, as this was the last enemy,
    // sounds the victory.
    w.run(1);
    EXPECT_EQ(gs().en_left, 0);
    EXPECT_EQ(w.plays(snd_victory), 1);
    EXPECT_EQ(w.plays(snd_bones), 3);
    EXPECT_FALSE(w.game().exists<obj_skeleton_dealth>());
}

// The death forms are created alone, without a walker before them, which shows that points, sound
// and count come from the death form itself. The 0 for obj_en_arch_dealth means it makes no bone
// sound, unlike the skeleton with its three.
TEST(Enemies, DeathFormsScoreAndSoundByKind) {
    struct Case {
        std::function<void(eng::Game&)> make;
        long long points;
        Sound sound;
        int times;
    };
    const Case cases[] = {
        {[](eng::Game& g) { g.create<obj_monster1_dealth>(300, 300); }, 15, snd_monster_death, 4},
        {[](eng::Game& g) { g.create<obj_en_spearman_dealth>(300, 300); }, 1, snd_hit, 1},
        {[](eng::Game& g) { g.create<obj_en_arch_dealth>(300, 300); }, 20, snd_bones, 0},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        gs().military_points = 0;
        c.make(w.game());
        w.run(49);
        EXPECT_EQ(gs().military_points, c.points);
        EXPECT_EQ(w.plays(c.sound), c.times);
        EXPECT_EQ(gs().en_left, 2);
    }
}

TEST(Enemies, ARisingSkeletonBecomesAFreshSkeleton) {
    BattleWorld w;
    gs().village = "4";
    w.quiet_fight();
    auto* rs = w.game().create<obj_skeleton_create>(500, 260);
    w.arrow_at(500, 240);
    w.run(1);
    // The village gives it 700 and the arrow takes 500, so it survives the hit while still rising.
    EXPECT_EQ(rs->hp, 200);
    ASSERT_TRUE(w.world.run_until([&] { return w.game().exists<obj_en_arraw>(); }, 60));
    EXPECT_EQ(rs->image_index, obj_skeleton_create::kStandFrame);
    w.run(30);
    obj_skeleton_walking* sk = w.game().first<obj_skeleton_walking>();
    ASSERT_NE(sk, nullptr);
    // The walker starts with the full 700 and not the 200 that were left, unlike the changes at
    // the wall, which hand the hit points on. A move of 1 shows that it begins with its standing
    // delay.
    EXPECT_EQ(sk->hp, 700);
    EXPECT_EQ(std::make_pair(sk->x, sk->y), std::make_pair(500.0, 260.0));
    EXPECT_EQ(sk->move, 1);
}

}  // namespace
