// The enemies that fight from afar or from the air: the enemy arrow, the Skeleton Archer, the King Archer
// and the eagle.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/hero.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/obj_en_arraw.hpp"
#include "battle/obj_wall.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// The hero is gone but alive: shooters shoot, and their arrows hit nobody.
void hero_out_of_the_way(BattleWorld& w) {
    // all<obj_archer>() hands over the archers found so far, and gs().hero_health is left as it
    // was, so the fight goes on without a target for the arrows.
    for (obj_archer* a : w.game().all<obj_archer>()) a->destroy();
}

TEST(EnemyArrow, HurtsTheHeroByShieldInTheMainVillageAndPassesTheGhost) {
    struct Case {
        const char* village;
        int shield;
        double health_after;
        bool arrow_left;
    };
    // Health starts at 100. The arrow takes 5 of it at shield 60 and 3 at shield 100, and is used
    // up by the hit. In village "3" the health stays at 100 and the arrow is still in flight.
    const Case cases[] = {{"", 60, 95, false}, {"", 100, 97, false}, {"3", 60, 100, true}};
    for (const Case& c : cases) {
        BattleWorld w;
        // Village and shield go in before quiet_fight, so the fight's objects are created with
        // them already in place.
        gs().village = c.village;
        gs().shield = c.shield;
        w.quiet_fight();
        auto* a = w.game().create<obj_en_arraw>(104, 130);
        a->set_vspeed(0);
        w.run(2);
        SCOPED_TRACE(std::string("village \"") + c.village + "\"");
        EXPECT_EQ(gs().hero_health, c.health_after);
        EXPECT_EQ(w.game().exists<obj_en_arraw>(), c.arrow_left);
        EXPECT_EQ(w.plays(snd_hit), c.arrow_left ? 0 : 1);
    }
}

TEST(EnemyArrow, SticksInTheFortressBelowItsLineAndFliesOverAbove) {
    // y grows downwards: the arrow from 250 is the one meant to lie below kStickY, the one from
    // 120 passes above it.
    for (double y : {250.0, 120.0}) {
        BattleWorld w;
        w.quiet_fight();
        hero_out_of_the_way(w);
        auto* a = w.game().create<obj_en_arraw>(140, y);
        a->set_vspeed(0);
        // The arrow is destroyed inside the loop, which would leave the pointer dangling. The id
        // stays valid to ask for, and find gives null once the arrow is gone.
        const int id = a->id();
        bool stuck = false;
        int frames = 0;
        while (w.game().find(id) && frames < 200) {
            w.run(1);
            ++frames;
            // Image 1 is read as the stuck look. It has to be latched while the arrow exists,
            // because nothing is left to inspect after the loop.
            if (auto* now = w.game().find(id); now && now->image_index == 1) stuck = true;
        }
        SCOPED_TRACE(y);
        EXPECT_EQ(stuck, y > obj_en_arraw::kStickY);
        EXPECT_EQ(w.plays(snd_arrow_stuck), stuck ? 1 : 0);
        if (stuck) {
            // It slid down to the ground and went 15 frames after its last touch of the fortress.
            EXPECT_GT(frames, 15);
        }
    }
}

TEST(SkeletonArcher, ShootsEveryThirtyToSixtyFramesUntilAWalkerOfItIsMadeInsideTheField) {
    BattleWorld w;
    w.quiet_fight();
    hero_out_of_the_way(w);
    w.game().create<obj_en_arch_walking>(650, 200);
    // try_emplace keeps the first entry for an id, so a walker that is met again in later frames
    // still shows the frame and the x it was made at.
    std::map<int, std::pair<long long, double>> walkers;  // id: frame made, x
    std::vector<long long> shots;
    std::set<int> seen_shots;
    for (int f = 0; f < 1200; ++f) {
        // Walkers are noted before the step and shots after it. A walker made during frame 70 is
        // noted at the top of the next pass, while frame() is still 70, so both stamps come from
        // the same count and can be subtracted.
        for (obj_en_arch_walking* a : w.game().all<obj_en_arch_walking>())
            walkers.try_emplace(a->id(), w.game().frame(), a->x);
        w.run(1);
        for (obj_en_arch_attack* s : w.game().all<obj_en_arch_attack>())
            if (seen_shots.insert(s->id()).second) shots.push_back(w.game().frame());
    }
    ASSERT_GE(shots.size(), 2u);
    // Each shot came 30 to 60 frames after the walker it came from was made right of x 320.
    for (long long shot : shots) {
        // A single archer is in play and changes between its forms, so the shooter is the latest
        // walker made before the shot. With walkers made at 0 and 70 and a shot at 110, the one
        // from 70 is picked and the wait is 40 frames.
        long long made = -1;
        double x = 0;
        for (const auto& [id, at] : walkers)
            if (at.first < shot && at.first > made) made = at.first, x = at.second;
        EXPECT_GE(shot - made, obj_en_arch_walking::kShotMin);
        EXPECT_LE(shot - made, obj_en_arch_walking::kShotMax);
        EXPECT_GT(x, obj_en_arch_walking::kShootFromX);
    }
    // The last walker was made at 320 or less and never shot again.
    double last_x = 1000;
    // last_x starts at 1000, beyond the shooting line, so the check below fails if no later walker
    // was found at all.
    long long last_made = 0;
    for (const auto& [id, at] : walkers)
        if (at.first > last_made) last_made = at.first, last_x = at.second;
    EXPECT_LE(last_x, obj_en_arch_walking::kShootFromX);
    EXPECT_LT(shots.back(), last_made);
    EXPECT_EQ(w.plays(snd_bow), int(shots.size()));
}

TEST(SkeletonArcher, AFighterInTheWayTakesItsShotAndIsStruckSixtyFramesLater) {
    BattleWorld w;
    w.quiet_fight();
    auto* fighter = w.game().create<obj_spearman_attack>(380, 300);
    // With its animation held still the fighter does not reach the end of its strike, and stays in
    // this form in the archer's way.
    fighter->image_speed = 0;
    const int fighter_id = fighter->id();
    auto* archer = w.standing<obj_en_arch_walking>(400, 300);
    archer->hp = 500;
    // standing() clears the start timer and the speed but leaves the shot timer running. Without a
    // pending shot the test could not show that the fighter takes it away.
    ASSERT_GT(archer->timer(obj_en_arch_walking::kTimerShot), 0);
    w.run(1);
    EXPECT_EQ(archer->spearman, 0);
    EXPECT_LT(archer->timer(obj_en_arch_walking::kTimerShot), 0);
    // The archer is stopped in frame 1 and strikes 60 frames later, in frame 61. After 1 + 59
    // frames the striking form must still be absent, and one more frame brings it.
    w.run(59);
    EXPECT_FALSE(w.game().exists<obj_en_arch_atSoldier>());
    w.run(1);
    EXPECT_TRUE(w.game().exists<obj_en_arch_atSoldier>());
    ASSERT_TRUE(w.world.run_until([&] { return w.game().find(fighter_id) == nullptr; }, 60));
    EXPECT_TRUE(w.game().exists<obj_spearman_dealth>());
    EXPECT_FALSE(w.game().exists<obj_en_arch_attack>());
    // The walker that came back keeps its hit points.
    w.run(1);
    ASSERT_NE(w.game().first<obj_en_arch_walking>(), nullptr);
    EXPECT_EQ(w.game().first<obj_en_arch_walking>()->hp, 500);
}

TEST(SkeletonArcher, TheMeleeStrikeHitsTheWallOrTheNearestFighterAndNeverAStandingSpearman) {
    struct Case {
        const char* what;
        bool wall;
        double fighter_x, standing_x;  // 0: none
        int wall_after;
        bool fighter_dies;
    };
    // The archer at (230, 330) stands 10 pixels from the wall's box.
    const Case cases[] = {
        {"the wall alone", true, 0, 0, 19, false},
        {"a fighter nearer than the wall", true, 260, 0, 20, true},
        {"the wall nearer than a fighter", true, 400, 0, 19, false},
        {"a standing spearman nearer than the wall", true, 0, 262, 19, false},
        {"no wall, a fighter anywhere", false, 500, 0, 0, true},
        {"no wall, a standing spearman only", false, 0, 262, 0, false},
        {"nothing at all", false, 0, 0, 0, false},
    };
    // Between the points they are created at, the wall is about 54 pixels from the archer, a
    // fighter at 260 is 30 away, one at 400 is 170 away and the standing spearman at 262 is 32
    // away. A fresh wall has 20 hit points and the strike takes 1.
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        eng::Game& g = w.game();
        obj_wall* wall = c.wall ? g.create<obj_wall>(180, 310) : nullptr;
        if (c.fighter_x > 0) g.create<obj_spearman_attack>(c.fighter_x, 330)->image_speed = 0;
        if (c.standing_x > 0) g.create<obj_spearman_walking>(c.standing_x, 330);
        auto* melee = g.create<obj_en_arch_atSoldier>(230, 330);
        melee->hp = 800;
        // Calling the handler directly lands the strike at once, without playing the animation
        // through first.
        melee->on_animation_end();
        w.run(1);
        SCOPED_TRACE(c.what);
        // Without a wall there is no pointer to read, so wall_after is a mere filler in those
        // rows.
        if (wall) {
            EXPECT_EQ(wall->hp, c.wall_after);
        }
        EXPECT_EQ(g.exists<obj_spearman_dealth>(), c.fighter_dies);
        EXPECT_EQ(g.exists<obj_spearman_walking>(), c.standing_x > 0);
        // Hit or miss, the striking form gives way to a new walker, which must take over the 800
        // hit points.
        EXPECT_FALSE(g.exists<obj_en_arch_atSoldier>());
        ASSERT_NE(g.first<obj_en_arch_walking>(), nullptr);
        EXPECT_EQ(g.first<obj_en_arch_walking>()->hp, 800);
    }
}

TEST(KingArcher, ArrowsNeededWalkingAndShootingByBow) {
    struct Case {
        bool shooting;
        int bow, arrows;
    };
    // Walking he takes twice the arrows he takes while shooting, 36 against 18, and bow 2 halves
    // that again to 9.
    for (const Case& c : {Case{false, 1, 36}, Case{true, 1, 18}, Case{true, 2, 9}}) {
        BattleWorld w;
        w.quiet_fight();
        gs().arrow = c.bow;
        // The cast gives the conditional expression one type, EnemyForm*, to which the walking
        // form's pointer then converts.
        EnemyForm* king = c.shooting
                              ? static_cast<EnemyForm*>(w.game().create<obj_king_en_archattack>(400, 250))
                              : w.game().create<obj_king_en_arch_walking>(400, 250);
        // Speed, timer 0 and animation are all stopped, so the king stays in the tested form and
        // under the point where the arrows are put.
        king->set_speed(0);
        king->set_timer(0, 0);
        king->image_speed = 0;
        const int id = king->id();
        int arrows = 0;
        while (w.game().find(id) && arrows < 100) {
            // The king can still be found for a while after the fatal arrow. Sending no more from
            // then on makes the count end with the arrow that killed him.
            if (!king->arrow_killed) {
                w.arrow_at(400, 200);
                ++arrows;
            }
            w.run(1);
        }
        EXPECT_EQ(arrows, c.arrows) << c.shooting << " bow " << c.bow;
        EXPECT_EQ(w.plays(snd_archer_hit), c.arrows);
    }
}

TEST(KingArcher, WhileKingarcherIsOneHeKeepsToTheMiddleAndTwoKingsKeepTheirOwnHitPoints) {
    BattleWorld w;
    w.quiet_fight();
    hero_out_of_the_way(w);
    gs().kingarcher = 1;
    // The two kings get different hit points, so a value mixed up between them or reset when a
    // king changes form would show in the final comparison.
    w.game().create<obj_king_en_arch_walking>(650, 150)->hp = 1000;
    w.game().create<obj_king_en_arch_walking>(650, 300)->hp = 5000;
    int shots = 0;
    std::set<int> seen;
    for (int f = 0; f < 900; ++f) {
        w.run(1);
        for (auto* k : w.game().all<obj_king_en_archattack>())
            if (seen.insert(k->id()).second) ++shots;
    }
    EXPECT_GT(shots, 10);
    std::multiset<int> hps;
    // KingArcherForm finds a king whether he is walking or shooting when the loop stops. The
    // multiset makes the order in which they come irrelevant.
    auto kings = w.game().all<KingArcherForm>();
    ASSERT_EQ(kings.size(), 2u);
    for (auto* k : kings) {
        hps.insert(k->hp);
        EXPECT_LT(eng::point_distance(k->x, k->y, obj_king_en_arch_walking::kHoldX,
                                      obj_king_en_arch_walking::kHoldY),
                  60);
    }
    EXPECT_EQ(hps, (std::multiset<int>{1000, 5000}));
}

TEST(KingArcher, SentAwayHeWalksOffAndIsCountedOnceBeyondTheEdge) {
    BattleWorld w;
    w.quiet_fight();
    hero_out_of_the_way(w);
    gs().kingarcher = 0;
    gs().en_left = 6;
    w.game().create<obj_king_en_arch_walking>(560, 250);
    // Waiting on KingArcherForm matters: the walking form also disappears when he merely changes
    // to shooting.
    ASSERT_TRUE(w.world.run_until([&] { return !w.game().exists<KingArcherForm>(); }, 1000));
    EXPECT_EQ(gs().en_left, 5);
    // A further 100 frames would expose a second count after he has gone.
    w.run(100);
    EXPECT_EQ(gs().en_left, 5);
    EXPECT_FALSE(w.game().exists<obj_skeleton_create>());
}

TEST(KingArcher, KilledHeScoresTwoHundredAndLeavesFiveRisingSkeletonsWhereHeFell) {
    BattleWorld w;
    w.quiet_fight();
    gs().en_left = 6;
    gs().military_points = 0;
    auto* king = w.game().create<obj_king_en_arch_walking>(500, 250);
    king->set_speed(0);
    king->hp = 400;
    w.arrow_at(500, 200);
    w.run(2);
    ASSERT_TRUE(w.game().exists<obj_king_en_arch_dealth>());
    EXPECT_EQ(gs().military_points, 200);
    // Together with the 2 frames above this makes 50 without skeletons. They rise in frame 51.
    w.run(48);
    EXPECT_FALSE(w.game().exists<obj_skeleton_create>());
    w.run(1);
    EXPECT_EQ(gs().en_left, 5);
    std::vector<std::pair<double, double>> at;
    // Positions are taken relative to the king's (500, 250), so a negative y is higher up.
    // Comparing vectors also fixes the order in which the five are listed.
    for (auto* s : w.game().all<obj_skeleton_create>()) at.emplace_back(s->x - 500, s->y - 250);
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{0, 0}, {50, 0}, {25, -25}, {0, -50}, {50, -50}}));
}

TEST(Eagle, ShotBeforeItsDropItPaysTenAndTenAndIsCountedThirtyFramesLater) {
    BattleWorld w;
    w.quiet_fight();
    gs().en_left = 2;
    gs().military_points = 0;
    auto* eagle = w.game().create<obj_eagle>(500, 200);
    const double hspeed = eagle->hspeed();
    // The eagle moves on before the arrow is tested against it, so the arrow is put where the
    // eagle will be next frame.
    w.arrow_at(eagle->x + eagle->hspeed(), eagle->y + eagle->vspeed());
    w.run(1);
    ASSERT_EQ(eagle->falling, 1);
    EXPECT_TRUE(w.game().exists<obj_eagle_dealth>());
    EXPECT_EQ(gs().military_points, 10);
    EXPECT_EQ(eagle->hspeed(), hspeed);
    EXPECT_EQ(eagle->vspeed(), obj_eagle::kFallSpeed);
    // A second arrow neither makes another dying eagle nor pays again: it flies on.
    w.arrow_at(eagle->x + eagle->hspeed(), eagle->y + eagle->vspeed());
    w.run(1);
    EXPECT_EQ(w.game().count<obj_eagle_dealth>(), 1);
    EXPECT_TRUE(w.game().exists<obj_arrow>());
    // The hit was in frame 1. This run ends frame 15 with the second 10 still unpaid; frame 16
    // pays it and stops the fall. Frame 30 still leaves en_left at 2, and frame 31, 30 after the
    // hit, counts the eagle.
    w.run(13);
    EXPECT_EQ(gs().military_points, 10);
    w.run(1);
    EXPECT_EQ(gs().military_points, 20);
    EXPECT_EQ(eagle->speed(), 0);
    EXPECT_EQ(w.plays(snd_bones), 3);
    w.run(14);
    EXPECT_EQ(gs().en_left, 2);
    w.run(1);
    EXPECT_EQ(gs().en_left, 1);
    EXPECT_FALSE(w.game().exists<obj_eagle>());
    // Nothing was dropped.
    EXPECT_FALSE(w.game().exists<obj_skeleton_walking>());
}

TEST(Eagle, ItDropsItsSkeletonAndFliesOffUncounted) {
    BattleWorld w;
    w.quiet_fight();
    gs().en_left = 1;
    w.game().create<obj_eagle>(650, 200);
    // The limit is the longest wait for a drop plus one frame for the leaving form to appear.
    ASSERT_TRUE(w.world.run_until([&] { return w.game().exists<obj_eagle_leave>(); },
                                  obj_eagle::kDropMin + obj_eagle::kDropSpread + 1));
    obj_skeleton_walking* sk = w.game().first<obj_skeleton_walking>();
    ASSERT_NE(sk, nullptr);
    EXPECT_EQ(sk->move, 1);  // an ordinary Skeleton, with its 40 frames
    EXPECT_FALSE(w.game().exists<obj_eagle>());
    ASSERT_TRUE(w.world.run_until([&] { return !w.game().exists<obj_eagle_leave>(); }, 400));
    EXPECT_EQ(gs().en_left, 1);
    // Shot while flying off it only dies: +10, never counted.
    auto* leaving = w.game().create<obj_eagle_leave>(400, 200);
    gs().military_points = 0;
    w.arrow_at(leaving->x + leaving->hspeed(), leaving->y + leaving->vspeed());
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_eagle_leave>());
    EXPECT_EQ(gs().military_points, 10);
    EXPECT_EQ(gs().en_left, 1);
}

}  // namespace
