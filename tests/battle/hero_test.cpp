// The hero, the SHOOT button and the arrow: power by hold time, flight and landing, and what an arrow does
// to everything it can touch.
#include "battle/hero.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_oil.hpp"
#include "battle/obj_power.hpp"
#include "battle/obj_wall.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// Plays short scripted fights in a fresh BattleWorld and checks the state after a counted number
// of frames. Shots go through shoot(), which queues a press and a release on the backend and runs
// past both, or an arrow is created right on its target with speed and gravity zeroed, so that
// contact alone is tested. Settings and stock live in gs(), which the tests share with the game; a
// value that counts when the fight's objects are created, such as the shield or a low stock, is
// set before quiet_fight().
constexpr double kShootX = 555, kShootY = 433;

// Holds SHOOT down for `frames` frames (the press frame counts), then lets go.
void shoot(BattleWorld& w, int frames) {
    auto& b = w.world.backend();
    b.press(b.next_frame(), kShootX, kShootY);
    b.release(b.next_frame() + frames, kShootX, kShootY);
    // One frame more than the hold, because the release falls on the frame after the last held
    // one. With frames = 1 the press and the release take two frames, and the arrow is already on
    // the field on return.
    w.run(frames + 1);
}

TEST(Hero, TheArrowIsFasterTheLongerSHOOTIsHeld) {
    // Each held frame adds 0.35 to the speed: 6.85 + 9 x 0.35 = 10.0 at ten frames and 6.85 + 38 x
    // 0.35 = 20.15 at 39. There the power tops out, so 80 frames give no more. The pairs at 38 and
    // 39 pin the last step before the cap.
    const std::pair<int, double> cases[] = {{1, 6.85},  {2, 7.2},    {10, 10.0},
                                            {38, 19.8}, {39, 20.15}, {80, 20.15}};
    for (auto [held, speed] : cases) {
        BattleWorld w;
        w.quiet_fight();
        shoot(w, held);
        obj_arrow* a = w.game().first<obj_arrow>();
        ASSERT_NE(a, nullptr) << held;
        // Gravity pulls it down from its first frame on; across it keeps the speed it left with.
        EXPECT_NEAR(a->hspeed(), speed * eng::dcos(45), 1e-9) << held;
        // The power in gs().p still holds the value of this shot, so the speed can be derived from
        // it a second time.
        EXPECT_NEAR(obj_arrow::speed_for(gs().p), speed, 1e-9) << held;
        // The arrow has already moved by now, so its start point is compared and not its position.
        EXPECT_EQ(std::make_pair(a->xstart, a->ystart), std::make_pair(88.0, 135.0));
        EXPECT_EQ(gs().arrow_left, 199);
        EXPECT_EQ(w.plays(snd_bow), 1);
        EXPECT_TRUE(w.game().exists<obj_arch_shoot>());
        EXPECT_FALSE(w.game().exists<obj_archer>());
    }
}

TEST(Hero, TheAfterShotPoseLastsFortyFramesOrEndsAtTheNextPress) {
    BattleWorld w;
    w.quiet_fight();
    shoot(w, 20);
    // The release frame put the after-shot pose up; 38 frames later it must still stand, and two
    // more bring the hero back with his power reset.
    w.run(38);
    EXPECT_TRUE(w.game().exists<obj_arch_shoot>());
    w.run(2);
    ASSERT_TRUE(w.game().exists<obj_archer>());
    EXPECT_EQ(gs().p, obj_archer::kStartPower);

    shoot(w, 20);
    // Three frames are well short of the forty, so it is the new press that ends the pose and not
    // its time running out.
    w.run(3);
    ASSERT_TRUE(w.game().exists<obj_arch_shoot>());
    w.world.backend().press(w.world.backend().next_frame(), kShootX, kShootY);
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_arch_shoot>());
    obj_archer* hero = w.game().first<obj_archer>();
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(hero->image_speed, 0);  // drawing the bow at once
    // One step above kStartPower: the press frame that ends the pose already counts as a held
    // frame.
    EXPECT_NEAR(gs().p, 3.7, 1e-9);
    // Long enough for the drawing animation to reach its last pose, where it must stop and not
    // loop while the button stays down.
    w.run(20);
    EXPECT_EQ(hero->image_index, obj_archer::kDrawnFrame);
    EXPECT_EQ(hero->image_speed, 0);
}

TEST(Hero, TheLastArrowEmptiesTheQuiverAndTheBarGoes) {
    BattleWorld w;
    w.quiet_fight();
    gs().arrow_left = 1;
    // Draws one frame, since bar_shown reads the draw list of the last frame.
    w.run(1);
    // Finds the bar by its rectangle in the draw list, matching the left, top and right edges.
    auto bar_shown = [&] {
        for (const auto& c : w.world.frame().list.cmds)
            if (c.kind == eng::DrawKind::Rect && c.x == 50 && c.y == 93 && c.x2 == 173) return true;
        return false;
    };
    EXPECT_TRUE(bar_shown());
    shoot(w, 5);
    EXPECT_EQ(gs().arrow_left, 0);
    // Outlasts the forty frames of the after-shot pose, so the hero is ready again and only the
    // empty quiver can stop the next shot.
    w.run(45);
    shoot(w, 5);
    // Neither a new arrow nor the first one is left, and the stock stays at 0 instead of going
    // negative. The hero keeps his ready pose, as no shot took place.
    EXPECT_EQ(w.game().count<obj_arrow>(), 0);
    EXPECT_EQ(gs().arrow_left, 0);
    EXPECT_FALSE(bar_shown());
    EXPECT_TRUE(w.game().exists<obj_archer>());
}

TEST(Hero, TheVideoIsOfferedOnceBelowTwentyArrows) {
    // 19 is below the limit when the fight is set up, so the offer stands from the start. 20 is
    // not: the first release tests the stock before taking its arrow and sees 20, the second sees
    // 19 and makes the offer.
    for (int arrows : {19, 20}) {
        BattleWorld w;
        gs().arrow_left = arrows;
        w.quiet_fight();
        obj_power* p = w.game().first<obj_power>();
        EXPECT_EQ(p->refillArrows, arrows < 20 ? 1 : 0);
        shoot(w, 3);
        EXPECT_EQ(p->refillArrows, arrows < 20 ? 1 : 0) << "the first release still saw " << arrows;
        w.run(45);
        shoot(w, 3);
        EXPECT_EQ(p->refillArrows, 1);
    }
}

TEST(Hero, AnArrowLandsOnTheGroundLineKeepsItsAngleAndGoesTenFramesLater) {
    BattleWorld w;
    w.quiet_fight();
    shoot(w, 30);
    obj_arrow* a = w.game().first<obj_arrow>();
    // The id outlives the arrow, so the wait below asks the game for it and does not touch a
    // pointer to a removed instance.
    int id = a->id();
    long long last_up = 0;
    double last_dir = 0;
    for (int i = 0; i < 200 && !a->landed; ++i) {
        // Noted before each step while the arrow is still at or above the ground line, so after
        // the loop these hold the number of the frame that took it below the line and the
        // direction it had going into that frame.
        if (a->y <= kGroundY) last_up = w.game().frame() + 1, last_dir = a->direction();
        w.run(1);
    }
    ASSERT_TRUE(a->landed);
    EXPECT_EQ(a->speed(), 0);
    EXPECT_GT(a->x, 400);
    // Copied now because the arrow is gone by the time it is compared again.
    double where = a->x;
    EXPECT_NEAR(a->image_angle, last_dir, 1e-9);
    // Angles run counter-clockwise from the right with y growing downwards on the screen, so 270
    // to 360 is down and to the right.
    EXPECT_GT(a->image_angle, 270);  // pointing down to the right
    while (w.game().find(id)) w.run(1);
    EXPECT_EQ(w.game().frame(), last_up + obj_arrow::kGroundFrames);
    EXPECT_GT(where, 400);
}

TEST(Hero, ALandedArrowStillHitsWhatWalksOntoIt) {
    BattleWorld w;
    w.quiet_fight();
    // Created at the ground, so it lands in its first frame without a flight.
    obj_arrow* a = w.game().create<obj_arrow>(300, 330);
    w.run(1);
    ASSERT_TRUE(a->landed);
    auto* sk = w.game().create<obj_skeleton_walking>(318, 330);
    // With its start timer and move cleared, the Skeleton keeps the motion given here: one pixel a
    // frame to the left, from 318 towards the arrow at 300.
    sk->set_timer(EnemyWalker::kTimerStart, 0);
    sk->move = 0;
    sk->motion_set(180, 1);
    // Together with the landing frame this stays within the ten frames an arrow lies on the
    // ground.
    w.run(8);
    EXPECT_TRUE(w.game().exists<obj_skeleton_dealth>());
}

// One target and what a single arrow must do to it. Hit points are in hundredths: an arrow takes
// 500 times the bow's level, and twice that from a King who is shooting, so a Skeleton of 300 ends
// at -200.
struct HitCase {
    const char* what;
    int bow;
    std::function<eng::Instance*(eng::Game&)> make;
    int hp_after;  // -1: no hit points to look at
    bool arrow_spent;
    Sound sound;
    int sounds;
};

// Makes a factory for a target at (400, 250), just below the spot where the test hangs its arrow.
// Forms that need hit points set by hand have their own lambda in the table.
template <class T>
std::function<eng::Instance*(eng::Game&)> at_field() {
    return [](eng::Game& g) { return g.create<T>(400, 250); };
}

TEST(Hero, WhatAnArrowDoesToEachThingItTouches) {
    const HitCase cases[] = {
        {"Skeleton", 1, at_field<obj_skeleton_walking>(), 300 - 500, true, snd_archer_hit, 0},
        {"Skeleton, fire bow", 2, at_field<obj_skeleton_walking>(), 300 - 1000, true, snd_archer_hit, 0},
        {"rising Skeleton", 1, at_field<obj_skeleton_create>(), -200, true, snd_archer_hit, 0},
        {"Armaddon", 1, at_field<obj_monster1_walking>(), 800, true, snd_archer_hit, 0},
        {"Armaddon, fire bow", 2, at_field<obj_monster1_walking>(), 300, true, snd_archer_hit, 0},
        {"enemy spearman", 1, at_field<obj_en_spearman_walking>(), 200, true, snd_archer_hit, 0},
        {"Skeleton Archer", 1, at_field<obj_en_arch_walking>(), 300, true, snd_archer_hit, 1},
        {"King walking", 1, at_field<obj_king_en_arch_walking>(), 17500, true, snd_archer_hit, 1},
        {"King shooting", 1,
         [](eng::Game& g) {
             auto* k = g.create<obj_king_en_archattack>(400, 250);
             // A King created straight in his shooting form is given the walking King's 18000
             // here; the doubled damage then leaves 18000 - 2 x 500 = 17000.
             k->hp = 18000;
             return k;
         },
         17000, true, snd_archer_hit, 1},
        {"King shooting, fire bow", 2,
         [](eng::Game& g) {
             auto* k = g.create<obj_king_en_archattack>(400, 250);
             k->hp = 18000;
             return k;
         },
         16000, true, snd_archer_hit, 1},
        {"eagle", 1, at_field<obj_eagle>(), -1, true, snd_archer_hit, 0},
        {"eagle flying off", 1, at_field<obj_eagle_leave>(), -1, true, snd_archer_hit, 0},
        {"Skeleton striking", 1,
         [](eng::Game& g) {
             auto* s = g.create<obj_skeleton_attack>(400, 250);
             // Set by hand so that an unchanged 300 proves the arrow passed through.
             s->hp = 300;
             return s;
         },
         300, false, snd_archer_hit, 0},
        {"Armaddon striking", 1,
         [](eng::Game& g) {
             auto* s = g.create<obj_monster1_attack>(400, 250);
             s->hp = 1300;
             return s;
         },
         1300, false, snd_archer_hit, 0},
        {"archer at the wall", 1, at_field<obj_en_arch_atSoldier>(), 0, false, snd_archer_hit, 0},
        {"dying Skeleton", 1, at_field<obj_skeleton_dealth>(), -1, false, snd_archer_hit, 0},
        {"fighting spearman", 1, at_field<obj_spearman_attack>(), -1, false, snd_archer_hit, 0},
        {"wall", 1, at_field<obj_wall>(), -1, false, snd_archer_hit, 0},
        {"plain arrow over pitch", 1, at_field<obj_oil>(), -1, false, snd_archer_hit, 0},
    };
    for (const HitCase& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        gs().arrow = c.bow;
        // Kept as an id because the hit may replace the target with another form during the frame.
        int id = c.make(w.game())->id();
        obj_arrow* a = w.game().create<obj_arrow>(400, 240);
        // The arrow hangs still over the target, so one frame of collisions decides the case.
        a->set_speed(0);
        a->gravity = 0;
        w.run(1);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.game().exists<obj_arrow>(), !c.arrow_spent);
        // A target that is gone, or that is no EnemyForm, gives a null here and is judged by the
        // arrow and the sound alone.
        if (auto* e = dynamic_cast<EnemyForm*>(w.game().find(id)); e && c.hp_after != -1) {
            EXPECT_EQ(e->hp, c.hp_after);
        }
        EXPECT_EQ(w.plays(c.sound), c.sounds);
    }
}

TEST(Hero, AShootingArcherDiesOfOneArrowAndAStandingSpearmanFallsToOne) {
    BattleWorld w;
    gs().village = "4";
    w.quiet_fight();
    auto* archer = w.game().create<obj_en_arch_attack>(400, 250);
    // 1200 is more than the 500 an ordinary hit takes, so his death shows that the shooting form
    // falls to one arrow whatever it has left.
    archer->hp = 1200;
    auto* man = w.game().create<obj_spearman_walking>(225, 330);
    for (double x : {400.0, 225.0}) {
        // Each arrow hangs ten pixels above its target: 240 over the archer at 250, 320 over the
        // spearman at 330.
        obj_arrow* a = w.game().create<obj_arrow>(x, x == 400 ? 240 : 320);
        a->set_speed(0);
        a->gravity = 0;
    }
    w.run(2);
    EXPECT_TRUE(w.game().exists<obj_en_arch_dealth>());
    EXPECT_FALSE(w.game().exists<obj_spearman_walking>());
    EXPECT_TRUE(w.game().exists<obj_spearman_dealth>());
    (void)man;
}

TEST(Hero, AFireArrowLightsPitchAndTakesEveryArrowOnTheField) {
    BattleWorld w;
    w.quiet_fight();
    gs().arrow = 2;
    w.game().create<obj_oil>(400, 250);
    // Three arrows in different states: this one lies on the ground, the next is in flight, and
    // the last hangs over the pitch. Lighting the puddle must remove all three.
    obj_arrow* lying = w.game().create<obj_arrow>(100, 330);
    w.run(1);
    ASSERT_TRUE(lying->landed);
    w.game().create<obj_arrow>(300, 200);
    obj_arrow* a = w.game().create<obj_arrow>(400, 245);
    a->set_speed(0);
    a->gravity = 0;
    w.run(1);
    EXPECT_TRUE(w.game().exists<obj_oil_fire>());
    EXPECT_FALSE(w.game().exists<obj_oil>());
    EXPECT_EQ(w.game().count<obj_arrow>(), 0);
    EXPECT_GT(w.game().particle_count(), 0);  // fire arrows throw sparks
}

TEST(Hero, InAColonyTheHeroIsAGreyGhostAndTheFullShieldTintsHim) {
    {
        BattleWorld w;
        gs().village = "2";
        w.quiet_fight();
        EXPECT_FALSE(w.game().exists<obj_power>());
        // The sprites are read from the draw list, so a frame has to be drawn first.
        w.run(1);
        auto drawn = w.world.sprites("spr_archer");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0]->frame, 0);
        EXPECT_EQ(drawn[0]->colour, eng::make_colour(128, 128, 128));
        EXPECT_DOUBLE_EQ(drawn[0]->alpha, 0.3);
    }
    {
        BattleWorld w;
        gs().shield = 100;
        w.quiet_fight();
        // Checked before the shot, which swaps this form for the after-shot pose; the arrow and
        // that pose must carry the same tint.
        EXPECT_EQ(w.game().first<obj_archer>()->image_blend, eng::make_colour(128, 0, 0));
        shoot(w, 3);
        EXPECT_EQ(w.game().first<obj_arrow>()->image_blend, eng::make_colour(128, 0, 0));
        EXPECT_EQ(w.game().first<obj_arch_shoot>()->image_blend, eng::make_colour(128, 0, 0));
    }
}

}  // namespace
