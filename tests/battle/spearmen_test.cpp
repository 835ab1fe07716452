// The player's spearmen: what rouses a standing one, whom a fighting one strikes, his release, and his
// death.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// Puts spearmen and enemies at chosen spots and checks how a spearman moves between his three
// forms: standing, fighting and dying. A walking enemy's touch turns a standing one into a
// fighter, the end of his strike animation deals the damage, and finish = 1 makes him stand again
// in the next frame. Some tests call on_animation_end() themselves to strike without running a
// frame, so nothing moves between strikes. The dying form takes its toll on gs() in two steps, at
// the start and at the end of its animation.
constexpr double kSlotX = 305, kSlotY = 330;  // slot 16

TEST(Spearmen, OnlyAWalkingEnemyRousesAStandingSpearman) {
    struct Case {
        const char* what;
        std::function<eng::Instance*(eng::Game&)> make;
        bool rouses;
    };
    const Case cases[] = {
        {"Skeleton walking", [](eng::Game& g) { return g.create<obj_skeleton_walking>(kSlotX, kSlotY); },
         true},
        {"Armaddon walking", [](eng::Game& g) { return g.create<obj_monster1_walking>(kSlotX, kSlotY); },
         true},
        {"archer walking", [](eng::Game& g) { return g.create<obj_en_arch_walking>(kSlotX, kSlotY); }, true},
        {"enemy spearman walking",
         [](eng::Game& g) { return g.create<obj_en_spearman_walking>(kSlotX, kSlotY); }, true},
        {"Skeleton striking", [](eng::Game& g) { return g.create<obj_skeleton_attack>(kSlotX, kSlotY); },
         false},
        {"archer shooting", [](eng::Game& g) { return g.create<obj_en_arch_attack>(kSlotX, kSlotY); }, false},
        {"archer at the wall", [](eng::Game& g) { return g.create<obj_en_arch_atSoldier>(kSlotX, kSlotY); },
         false},
        {"rising Skeleton", [](eng::Game& g) { return g.create<obj_skeleton_create>(kSlotX, kSlotY); },
         false},
        {"King", [](eng::Game& g) { return g.create<obj_king_en_arch_walking>(kSlotX, kSlotY); }, false},
        {"eagle", [](eng::Game& g) { return g.create<obj_eagle>(kSlotX, kSlotY - 20); }, false},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        w.game().create<obj_spearman_walking>(kSlotX, kSlotY);
        eng::Instance* e = c.make(w.game());
        // The enemy is frozen on the spearman's spot, so it can neither walk off nor finish an
        // animation before the collisions of this one frame.
        e->set_speed(0);
        e->image_speed = 0;
        w.run(1);
        SCOPED_TRACE(c.what);
        // Looked up by exact position, because a roused spearman must fight where he stood and one
        // elsewhere must not count.
        EXPECT_EQ(w.game().exactly_at<obj_spearman_attack>(kSlotX, kSlotY) != nullptr, c.rouses);
        EXPECT_EQ(w.game().exactly_at<obj_spearman_walking>(kSlotX, kSlotY) != nullptr, !c.rouses);
    }
}

TEST(Spearmen, AFighterStrikesAtThePaceHeDrewFromFourEquallyLikelyOnes) {
    std::set<double> paces;
    // Fixed seeds make the result repeatable. With four equal chances, 40 draws would miss one of
    // the paces only about once in 25,000 sets. Comparing the whole set also rules out a fifth
    // pace.
    for (int seed = 1; seed <= 40; ++seed) {
        BattleWorld w(seed);
        w.quiet_fight();
        paces.insert(w.game().create<obj_spearman_attack>(kSlotX, kSlotY)->image_speed);
    }
    EXPECT_EQ(paces, (std::set<double>{0.1, 0.2, 0.3, 0.4}));
}

struct StrikeCase {
    const char* what;
    // Walkers by x on the lane y 330 (the fighter's box spans 291..319); 0: none of that kind.
    double skeleton, armaddon, archer, enemy_spearman;
    // Hit points lost by each (hundredths); -1: it died.
    int skeleton_loss, armaddon_loss, archer_loss, enemy_spearman_loss;
};

TEST(Spearmen, AFighterStrikesTheNearestOfThreeKindsEveryOneOfATieAndTheNearestEnemySpearman) {
    // A strike takes 100, one hit point. Skeleton, Armaddon and archer compete by distance, and
    // those touching him tie at 0, so the first case hurts both. The enemy spearman is chosen
    // apart from them: in the fourth case the Skeleton at 600 and the spearman at 100 both lose
    // 100.
    const StrikeCase cases[] = {
        {"a Skeleton and an Armaddon both touching him", 330, 310, 0, 0, 100, 100, 0, 0},
        {"a Skeleton touching, an Armaddon farther", 330, 450, 0, 0, 100, 0, 0, 0},
        {"an archer nearest", 500, 450, 340, 0, 0, 0, 100, 0},
        {"a Skeleton anywhere, an enemy spearman anywhere", 600, 0, 0, 100, 100, 0, 0, 100},
        {"in a defence: the nearest enemy spearman", 0, 0, 0, 450, 0, 0, 0, 100},
    };
    for (const StrikeCase& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        eng::Game& g = w.game();
        auto* fighter = g.create<obj_spearman_attack>(kSlotX, kSlotY);
        // Null for the kinds a case leaves out; the loops below skip them.
        EnemyWalker* e[4] = {};
        if (c.skeleton > 0) e[0] = w.standing<obj_skeleton_walking>(c.skeleton, kSlotY);
        if (c.armaddon > 0) e[1] = w.standing<obj_monster1_walking>(c.armaddon, kSlotY);
        if (c.archer > 0) e[2] = w.standing<obj_en_arch_walking>(c.archer, kSlotY);
        if (c.enemy_spearman > 0) e[3] = w.standing<obj_en_spearman_walking>(c.enemy_spearman, kSlotY);
        // Farther enemy spearmen are spared.
        if (c.enemy_spearman > 0)
            w.standing<obj_en_spearman_walking>(c.enemy_spearman + (c.enemy_spearman < kSlotX ? -60 : 100),
                                                kSlotY);
        int before[4];
        for (int i = 0; i < 4; ++i) before[i] = e[i] ? e[i]->hp : 0;
        // Strikes once without running a frame, so the distances are exactly those set up above.
        fighter->on_animation_end();
        SCOPED_TRACE(c.what);
        const int loss[4] = {c.skeleton_loss, c.armaddon_loss, c.archer_loss, c.enemy_spearman_loss};
        for (int i = 0; i < 4; ++i)
            if (e[i]) {
                EXPECT_EQ(before[i] - e[i]->hp, loss[i]) << i;
            }
        if (c.enemy_spearman > 0) {
            // The farther spearman was created last, so he is at the back of the list. With the
            // nearer one at 100 he stands at 40, with the nearer one at 450 at 550, and he keeps
            // his full 700.
            EXPECT_EQ(g.all<obj_en_spearman_walking>().back()->hp, 700);
        }
    }
}

TEST(Spearmen, ASkeletonFoughtByOneSpearmanFallsAtTheFourthStrikeWhichFreesEveryFighter) {
    BattleWorld w;
    w.quiet_fight();
    auto* fighter = w.game().create<obj_spearman_attack>(kSlotX, kSlotY);
    auto* other = w.game().create<obj_spearman_attack>(kSlotX - 40, kSlotY);
    other->image_speed = 0;
    // Far from both fighters, which shows that a strike needs no contact.
    auto* sk = w.standing<obj_skeleton_walking>(500, 250);
    std::vector<int> hps;
    for (int strike = 1; strike <= 3; ++strike) {
        fighter->on_animation_end();
        hps.push_back(sk->hp);
    }
    EXPECT_EQ(hps, (std::vector<int>{200, 100, 0}));
    // At 0 it still stands until the next strike ends it.
    EXPECT_TRUE(sk->alive());
    // The fourth strike finds 0 hit points left and brings the death: 300, 200, 100, 0, then the
    // fall.
    fighter->on_animation_end();
    EXPECT_FALSE(sk->alive());
    EXPECT_TRUE(w.game().exists<obj_skeleton_dealth>());
    EXPECT_EQ(fighter->finish, 1);
    // He never struck, yet the death releases him too.
    EXPECT_EQ(other->finish, 1);
    // The flag is acted on in the fighters' own next frame, when both change back to standing.
    w.run(1);
    EXPECT_EQ(w.game().count<obj_spearman_attack>(), 0);
    EXPECT_EQ(w.game().count<obj_spearman_walking>(), 2);
}

TEST(Spearmen, AReleasedSpearmanStillTouchedFightsOnAtOnce) {
    BattleWorld w;
    w.quiet_fight();
    auto* fighter = w.game().create<obj_spearman_attack>(kSlotX, kSlotY);
    fighter->image_speed = 0;
    // Twenty pixels to the right is close enough to touch him, and the stopped animation keeps it
    // from striking.
    w.standing<obj_skeleton_walking>(kSlotX + 20, kSlotY)->image_speed = 0;
    fighter->finish = 1;
    const int id = fighter->id();
    w.run(1);
    // Stands again this frame, and the walker beside him rouses him in its collisions.
    EXPECT_EQ(w.game().find(id), nullptr);
    obj_spearman_attack* again = w.game().exactly_at<obj_spearman_attack>(kSlotX, kSlotY);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->finish, 0);
    // The old fighter was stopped at 0, so a positive pace can only come from a newly created one
    // that drew its own.
    EXPECT_GT(again->image_speed, 0);
}

TEST(Spearmen, TheVillageLosesASoldierWhenTheDeathAnimationEndsNotWhenHeIsStruck) {
    BattleWorld w;
    w.quiet_fight();
    GameState& s = gs();
    s.recruit_spearman = 10;
    s.military_points = 5;
    auto* man = w.game().create<obj_spearman_walking>(kSlotX, kSlotY);
    // Becoming the dying form costs the military point and plays the sound at once; the recruit is
    // still counted at this point.
    w.game().change<obj_spearman_dealth>(man);
    EXPECT_EQ(s.military_points, 4);
    EXPECT_EQ(s.recruit_spearman, 10);
    EXPECT_EQ(w.plays(snd_spearman_death), 1);
    obj_spearman_dealth* d = w.game().first<obj_spearman_dealth>();
    int frames = 0;
    double last_index = 0;
    // The loop stops at the latest when the body is due to be removed, so d is not read after
    // that.
    while (s.recruit_spearman == 10 && frames < obj_spearman_dealth::kRemoveFrames) {
        // Read before the frame runs, because the frame that ends the animation also moves the
        // index to the held image.
        last_index = d->image_index;
        w.run(1);
        ++frames;
    }
    // The animation ran through at 0.2 first, and he lies on his held frame.
    EXPECT_EQ(s.recruit_spearman, 9);
    EXPECT_GE(last_index, d->image_number() - 1);
    // At 0.2 images a frame each image lasts five frames; one frame of tolerance covers the
    // rounding at the end.
    EXPECT_NEAR(frames, d->image_number() / 0.2, 1);
    EXPECT_EQ(d->image_index, obj_spearman_dealth::kHeldFrame);
    w.run(obj_spearman_dealth::kRemoveFrames - frames);
    EXPECT_FALSE(w.game().exists<obj_spearman_dealth>());
    // Lying there until he is removed must not take a second recruit.
    EXPECT_EQ(s.recruit_spearman, 9);
}

}  // namespace
