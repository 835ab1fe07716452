// The training battle: five shrinking targets, 25 gold, the hints, and the way to campaign level 0.
#include <gtest/gtest.h>

#include "battle/obj_arrow.hpp"
#include "battle/obj_next.hpp"
#include "battle/obj_target_training.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// Puts a motionless arrow 20 above the target's origin, without gravity, so it is still there when
// the next frame looks for hits. The caller has to run that frame.
void hit(BattleWorld& w, const obj_target_training& t) {
    obj_arrow* a = w.game().create<obj_arrow>(t.x, t.y - 20);
    a->set_speed(0);
    a->gravity = 0;
}

TEST(Training, FiveShrinkingTargetsPayTwentyFiveGoldAndLeadToLevelZero) {
    BattleWorld w;
    gs().lvl = -1;
    gs().money = 100;
    w.enter_battle();
    w.start_fight();
    EXPECT_EQ(gs().en_left, 5);
    std::vector<double> scales;
    for (int i = 0; i < 5; ++i) {
        // Targets stand one at a time, so the first one found is the current one.
        obj_target_training* t = w.game().first<obj_target_training>();
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(w.game().count<obj_target_training>(), 1);
        EXPECT_GE(t->x, 250);
        EXPECT_LE(t->x, 600);
        EXPECT_GE(t->y, 190);
        EXPECT_LE(t->y, 300);
        EXPECT_DOUBLE_EQ(t->image_xscale, t->image_yscale);
        scales.push_back(t->image_xscale);
        // The target is removed once it has paid, so the later checks go by its id.
        int id = t->id();
        hit(w, *t);
        w.run(1);
        EXPECT_EQ(w.plays(snd_target_hit), 2 * (i + 1));
        // Falls for 10 frames (5 at 0.5, from the frame of the hit), lies 30, then pays and the next one
        // stands.
        w.run(9);
        EXPECT_EQ(t->image_index, obj_target_training::kLyingFrame);
        w.run(29);
        EXPECT_NE(w.game().find(id), nullptr);
        // By now 39 of the 40 frames since the hit have passed and the gold is still unpaid; it
        // arrives in the same frame that removes the target.
        EXPECT_EQ(gs().money, 100 + 5 * i);
        w.run(1);
        EXPECT_EQ(w.game().find(id), nullptr);
        EXPECT_EQ(gs().money, 100 + 5 * (i + 1));
    }
    // The scales run 1, 0.95, 0.9, 0.85, 0.8.
    for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], 1 - 0.05 * double(i), 1e-9);
    EXPECT_EQ(gs().en_left, 0);
    EXPECT_EQ(w.plays(snd_target_fall), 5);
    w.run(2);
    EXPECT_EQ(gs().lvl, 0);
    EXPECT_TRUE(w.game().exists<obj_next>());
    EXPECT_EQ(gs().experience, 100);
    const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->field("level1"), "0");
    // 100 at the start plus five payments of 5. The upload already names level 0, the level being
    // entered.
    EXPECT_EQ(up->field("gold"), "125");
}

TEST(Training, AFallenTargetHitAgainFallsAgainAndLiesItsThirtyFramesAfresh) {
    BattleWorld w;
    gs().lvl = -1;
    w.enter_battle();
    w.start_fight();
    obj_target_training* t = w.game().first<obj_target_training>();
    int id = t->id();
    hit(w, *t);
    // Ten frames of falling and 21 of lying, nine short of the payment. If the second hit did not
    // restart the count, the target would be gone nine frames after it.
    w.run(11 + 20);
    hit(w, *t);
    w.run(1);
    EXPECT_EQ(t->image_index, 0.5);
    // With the frame of the second hit this makes 39, so the target has one frame left, just as
    // after a first hit.
    w.run(9 + 29);
    EXPECT_NE(w.game().find(id), nullptr);
    w.run(1);
    EXPECT_EQ(w.game().find(id), nullptr);
}

TEST(Training, TheHintsShowForTheirTimeAndThePointerFades) {
    BattleWorld w;
    gs().lvl = -1;
    w.enter_battle();
    w.start_fight();
    int spearman_hint = 0, white = 0, yellow = 0, pointer = 0, first_colour = -1;
    // 700 frames outlast both the shoot hint's 570 and the pointer's 500, so the totals below are
    // complete.
    for (int i = 0; i < 700; ++i) {
        // The tap comes before this pass runs its frame, so the spearman hint has been drawn in
        // passes 0 to 99, exactly 100 times.
        if (i == 100) {
            // A press on the fortress's door during the fight ends the spearman hint for good.
            w.world.tap(65, 300);
        }
        w.run(1);
        for (const eng::DrawCmd* c : w.world.texts()) {
            if (c->text == obj_controller::kSpearmanHint) ++spearman_hint;
            if (c->text == obj_controller::kShootHint) {
                if (first_colour < 0) first_colour = c->colour == eng::c_white ? 0 : 1;
                (c->colour == eng::c_white ? white : yellow) += 1;
            }
        }
        pointer += int(w.world.sprites("sCursor").size());
    }
    EXPECT_EQ(spearman_hint, 100);
    // Nineteen spells of 30 frames, ten white and nine yellow, which fits a hint that blinks and
    // both begins and ends in white.
    EXPECT_EQ(white + yellow, 19 * 30);
    EXPECT_EQ(white, 10 * 30);
    EXPECT_EQ(first_colour, 0);
    EXPECT_EQ(pointer, 500);
}

// The same press that ends the hint during the fight must not use it up beforehand; trainingdone
// is still 1 when the fight starts.
TEST(Training, APressBeforeTheFightLeavesTheSpearmanHint) {
    BattleWorld w;
    gs().lvl = -1;
    w.enter_battle();
    w.world.tap(65, 300);
    w.run(3);
    obj_controller* c = w.start_fight();
    EXPECT_EQ(c->trainingdone, 1);
    w.run(1);
    EXPECT_TRUE(w.world.shows_text(obj_controller::kSpearmanHint));
}

}  // namespace
