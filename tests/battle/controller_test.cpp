// The battle controller: what is fought, the end watch, the defence result, the closing and the display.
#include <gtest/gtest.h>

#include "battle/hero.hpp"
#include "battle/monster1.hpp"
#include "battle/obj_next.hpp"
#include "battle/obj_pl_death.hpp"
#include "battle/obj_restart.hpp"
#include "battle/obj_target_training.hpp"
#include "battle/skeleton.hpp"
#include "battle_world.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// One start state and what must come of it. The -1 in en_left is a filler for BattleKind::none,
// where no fight is started and the field is not read.
struct KindCase {
    int army, lvl;
    BattleKind kind;
    int en_left;
};

// The order of the rules shows where two could hold. Army 3 at level 5 and army 4 at level -1 are
// both defences, so an attacking army comes before campaign and training. Without an army, -1 is
// training, 0 to 25 is the campaign, and the neighbours -2 and 26 give nothing to fight.
TEST(Controller, ChoosesWhatIsFoughtByTheFirstRuleThatHolds) {
    const KindCase cases[] = {
        {3, 5, BattleKind::defence, 3},    {4, -1, BattleKind::defence, 4},
        {0, -1, BattleKind::training, 5},  {0, 0, BattleKind::campaign, 3},
        {0, 17, BattleKind::campaign, 50}, {0, 25, BattleKind::campaign, 100},
        {0, 26, BattleKind::none, -1},     {0, -2, BattleKind::none, -1},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(battle_kind(c.army, c.lvl), c.kind) << c.army << " " << c.lvl;
        if (c.kind == BattleKind::none) continue;
        BattleWorld w;
        gs().AttackingArmy = c.army;
        // A pending defence carries a battle number as well as an army, so the two are set
        // together.
        gs().BattleID = c.army > 0 ? 9 : 0;
        gs().lvl = c.lvl;
        w.enter_battle();
        obj_controller* ctl = w.start_fight();
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->kind, c.kind);
        // In a defence the count is the army's own size, 3 or 4 here. In training it is a fixed 5,
        // and in the campaign it depends on the level.
        EXPECT_EQ(gs().en_left, c.en_left) << c.army << " " << c.lvl;
        EXPECT_EQ(w.game().exists<obj_target_training>(), c.kind == BattleKind::training);
    }
    // The fights above reach only campaign levels 0, 17 and 25, so two entries in between are read
    // straight from the table.
    EXPECT_EQ(kLevelEnemies[14], 7);
    EXPECT_EQ(kLevelEnemies[22], 60);
}

TEST(Controller, ACampaignWinRaisesTheLevelUploadsItAndTheButtonWaitsForTheServer) {
    BattleWorld w;
    w.quiet_fight();
    gs().lvl = 4;
    gs().en_left = 0;
    // The win takes two frames: the first raises the level, the second brings the button and the
    // upload. That order is why the upload already carries the new level 5.
    w.run(1);
    EXPECT_EQ(gs().lvl, 5);
    EXPECT_FALSE(w.game().exists<obj_next>());
    w.run(1);
    ASSERT_TRUE(w.game().exists<obj_next>());
    const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->field("level1"), "5");
    EXPECT_TRUE(w.game().exists<obj_waiting>());
    w.run(2);
    EXPECT_TRUE(w.game().exists<obj_waiting>()) << "the upload keeps its indicator";

    // Released before the server answered: nothing happens until it has the win.
    w.world.tap(320, 240);
    w.run(3);
    // The release is remembered, not dropped. The button stays for now, and once the answer is in,
    // the battle is left without a second tap.
    EXPECT_TRUE(w.game().exists<obj_next>());
    EXPECT_EQ(w.game().room(), w.game().room_id("rm_0"));
    w.http.answer(up->handle, BattleWorld::kUploadOk);
    w.run(2);
    EXPECT_FALSE(w.game().exists<obj_next>());
    EXPECT_FALSE(w.game().exists<obj_fortress>());
    // Leaving the battle must not send the village a second time.
    EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), 1);
}

TEST(Controller, AnUnansweredUploadIsSentAgainUntilTheServerHasIt) {
    BattleWorld w;
    w.quiet_fight();
    gs().en_left = 0;
    w.run(2);
    const eng::FakeRequest* first = w.http.last_to("sendVillage1Info.php");
    ASSERT_NE(first, nullptr);
    // A failed request answers with the text of the exception instead of the server's reply, and
    // that must not count as delivered.
    w.http.answer(first->handle, "IOException");
    w.run(62);
    EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), 2);
    // The repeat is a new request with its own handle, so it has to be looked up again; the first
    // handle has already been answered.
    w.http.answer(w.http.last_to("sendVillage1Info.php")->handle, BattleWorld::kUploadOk);
    w.world.tap(320, 240);
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_next>());
}

TEST(Controller, ABattleStartedWithoutVillagersIsLostAtOnce) {
    // Training and campaign both have to end this way, so one level of each is tried.
    for (int lvl : {-1, 3}) {
        BattleWorld w;
        gs().lvl = lvl;
        // The population is emptied before the battle is entered, so the defeat has to be found at
        // the start and not by a later loss.
        gs().population = 0;
        w.enter_battle();
        obj_controller* c = w.start_fight();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->finish, 0);
        EXPECT_EQ(w.game().count<obj_restart>(), 1);
        // The defeat must hold: over 100 more frames no win, no raised level and no upload may
        // follow it.
        w.run(100);
        EXPECT_EQ(gs().lvl, lvl);
        EXPECT_FALSE(w.game().exists<obj_next>());
        EXPECT_EQ(w.http.count_to("sendVillage"), 0);
    }
}

// Both endings come due together here. The Armaddon costs 15 villagers, more than the 10 there
// are, so the population stops at 0 while the last enemy is counted off. Defeat has to be decided
// first, or the level would rise.
TEST(Controller, TheLastEnemyEscapingWithTheLastVillagersIsOnlyADefeat) {
    BattleWorld w;
    w.quiet_fight();
    gs().population = 10;
    gs().en_left = 1;
    auto* m = w.game().create<obj_monster1_walking>(-14, 300);
    m->motion_set(180, 1);
    ASSERT_TRUE(w.world.run_until([&] { return gs().en_left == 0; }, 10));
    w.run(1);
    EXPECT_EQ(gs().population, 0);
    EXPECT_EQ(gs().en_left, 0);
    EXPECT_EQ(w.game().count<obj_restart>(), 1);
    w.run(30);
    EXPECT_FALSE(w.game().exists<obj_next>());
    EXPECT_EQ(gs().lvl, 0);
}

TEST(Controller, TheHerosDeathShowsOneDefeatScreen) {
    for (bool villagers_gone : {false, true}) {
        BattleWorld w;
        w.quiet_fight();
        obj_archer* hero = w.game().first<obj_archer>();
        ASSERT_NE(hero, nullptr);
        gs().hero_health = 0;
        // The second round gives two reasons for defeat in the same frame, which still may bring
        // up only one screen.
        if (villagers_gone) gs().population = 0;
        w.run(1);
        EXPECT_FALSE(w.game().exists<obj_archer>());
        obj_pl_death* d = w.game().first<obj_pl_death>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(std::make_pair(d->x, d->y), std::make_pair(78.0, 155.0));
        // The highest count over all 80 frames is kept because a second screen that came and went
        // would not show in the count at the end.
        int most = 0;
        for (int i = 0; i < 80; ++i) {
            w.run(1);
            most = std::max(most, w.game().count<obj_restart>());
        }
        EXPECT_EQ(most, 1);
        EXPECT_EQ(w.game().count<obj_restart>(), 1);
        EXPECT_EQ(w.game().count<obj_pl_death>(), 1);
        // The release restarts the whole game.
        gs().military_points = 55;
        w.world.tap(320, 240);
        w.run(3);
        EXPECT_EQ(gs().military_points, 0);
        EXPECT_FALSE(w.game().exists<obj_restart>());
    }
}

TEST(Controller, AFallenHeroLosesEvenWhenTheLastEnemyIsCountedAfterHim) {
    BattleWorld w;
    w.quiet_fight();
    gs().lvl = 4;
    gs().en_left = 1;
    // A dying skeleton is counted off only 49 frames after its death form appears, so the hero is
    // already dead when en_left reaches 0. The 60 frames below run past that moment.
    w.game().create<obj_skeleton_dealth>(400, 300);
    gs().hero_health = 0;
    w.run(60);
    EXPECT_EQ(gs().en_left, 0);
    EXPECT_EQ(gs().lvl, 4);
    EXPECT_FALSE(w.game().exists<obj_next>());
    EXPECT_EQ(w.http.count_to("sendVillage"), 0);
    EXPECT_EQ(w.game().count<obj_restart>(), 1);
}

TEST(Controller, AWonBattleKeepsItsHeroAndAlsoWinsBelowZero) {
    BattleWorld w;
    w.quiet_fight();
    // A killed King's Skeletons count beyond the level's number.
    gs().en_left = -4;
    // Zero or less is a win, so a test for exactly 0 would leave this battle running for ever.
    w.run(1);
    EXPECT_EQ(gs().lvl, 1);
    // An enemy arrow still in flight no longer fells him.
    gs().hero_health = 0;
    w.run(2);
    EXPECT_TRUE(w.game().exists<obj_next>());
    EXPECT_FALSE(w.game().exists<obj_pl_death>());
    // The defeat screen can come some frames after its cause, so its absence is checked only after
    // a wait.
    w.run(60);
    EXPECT_FALSE(w.game().exists<obj_restart>());
}

// Brings each test to a defence that has just been won with losses, its result posted and not yet
// answered. The attackers are 2, the battle is 42, and the losses are 10 villagers and 2 spearmen.
class Defence : public ::testing::Test {
  protected:
    BattleWorld w;
    void SetUp() override {
        gs().lvl = 8;
        gs().AttackingArmy = 2;
        gs().AttackingName = "Kaelith";
        gs().BattleID = 42;
        gs().population = 100;
        gs().recruit_spearman = 10;
        w.enter_battle();
        obj_controller* c = w.start_fight();
        // With the timeline stopped and the enemies on the field destroyed, nothing else changes
        // the numbers set below. The cast to EnemyForm picks enemies out by their common base,
        // whichever form they are in.
        c->timeline_stop();
        for (auto* e : w.game().all<eng::Instance>())
            if (dynamic_cast<EnemyForm*>(e)) e->destroy();
        // These are set after the fight has started because the loss is the difference from the
        // numbers at its start: 100 - 90 = 10 villagers and 10 - 8 = 2 spearmen.
        gs().population = 90;
        gs().recruit_spearman = 8;
        gs().en_left = 0;
        w.run(2);
    }
    // Gives the newest post, so after a repeat it means the repeat. A test that needs the earlier
    // one must keep its handle beforehand.
    const eng::FakeRequest* result() { return w.http.last_to("Battle/battleResult.php"); }
};

TEST_F(Defence, PostsTheWholeLossUntilTheServerAnswersAndHonoursARefusal) {
    ASSERT_NE(result(), nullptr);
    EXPECT_TRUE(w.game().exists<obj_waiting>());
    EXPECT_EQ(result()->field("battleID"), "42");
    EXPECT_EQ(result()->field("populationLost"), "10");
    EXPECT_EQ(result()->field("spearmenLost"), "2");
    // rfind from position 0 tests that the body begins with this text. It fixes the order of the
    // fields and that the hash comes last, but not the hash's value.
    EXPECT_EQ(result()->body.rfind("battleID=42&populationLost=10&spearmenLost=2&hash=", 0), 0u);

    w.http.answer(result()->handle, "IOException");
    // The repeat is due on the 60th frame exactly: 59 frames still show one post, and one more
    // makes two.
    w.run(59);
    EXPECT_EQ(w.http.count_to("battleResult.php"), 1);
    EXPECT_TRUE(w.game().exists<obj_waiting>());
    w.run(1);
    EXPECT_EQ(w.http.count_to("battleResult.php"), 2);

    // A refusal is a final answer, unlike the exception above. The player is told, the pending
    // battle is cleared and the button appears, but the village is not uploaded.
    w.http.answer(result()->handle, "-1");
    w.run(3);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    EXPECT_EQ(w.dialogs.messages[0], obj_controller::kNotCounted);
    EXPECT_EQ(w.http.count_to("sendVillage"), 0);
    EXPECT_EQ(gs().AttackingArmy, 0);
    EXPECT_EQ(gs().AttackingName, "");
    EXPECT_EQ(gs().BattleID, 0);
    EXPECT_EQ(gs().lvl, 8);
    EXPECT_TRUE(w.game().exists<obj_next>());
    EXPECT_FALSE(w.game().exists<obj_waiting>());
    // Twice the repeat time passes without a third post, so the refusal has ended the repeating.
    w.run(120);
    EXPECT_EQ(w.http.count_to("battleResult.php"), 2);
}

TEST_F(Defence, AnAcceptedResultUploadsTheVillageAndOnlyTheLatestPostCounts) {
    ASSERT_NE(result(), nullptr);
    int older = result()->handle;
    // The first answer is held back until a second post is out, so it arrives late. Though it says
    // the result was accepted, it belongs to an outdated post and must change nothing.
    w.http.hold(older);
    w.run(60);
    ASSERT_EQ(w.http.count_to("battleResult.php"), 2);
    int latest = result()->handle;
    w.http.answer(older, "1");
    w.http.release(older);
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_next>());
    EXPECT_EQ(gs().BattleID, 42);

    w.http.answer(latest, "1");
    w.run(3);
    EXPECT_TRUE(w.game().exists<obj_next>());
    EXPECT_TRUE(w.dialogs.messages.empty());
    const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->field("pop1"), "90");
    // A won defence leaves the level at 8; only the surviving population differs from before the
    // battle.
    EXPECT_EQ(up->field("level1"), "8");
    EXPECT_EQ(gs().BattleID, 0);
}

TEST(ControllerDisplay, HumanityFallsOnlyOutsideADefenceAndTheRainFollowsTheLevel) {
    {
        BattleWorld w;
        w.quiet_fight();
        gs().population = 0;
        // Enemies are left on purpose, so that the battle is not won in the same frame.
        gs().en_left = 5;
        w.run(1);
        EXPECT_TRUE(w.world.shows_text("Humanity Fallen Down"));
    }
    {
        BattleWorld w;
        gs().AttackingArmy = 5;
        gs().BattleID = 3;
        gs().AttackingName = "Kaelith";
        gs().lvl = 6;
        w.enter_battle();
        w.start_fight();
        // The same empty population as in the first block, but in a defence the attacker's name is
        // shown and the message stays away.
        gs().population = 0;
        w.run(2);
        EXPECT_FALSE(w.world.shows_text("Humanity Fallen Down"));
        EXPECT_TRUE(w.world.shows_text("Kaelith"));
        EXPECT_TRUE(w.world.shows_text("5"));
        // Level 6 has rain, whatever is fought, while more than three enemies are left.
        EXPECT_GT(w.game().particle_count(), 0);
    }
    {
        BattleWorld w;
        // The neighbour of level 6 without rain, which ties the particles above to the level and
        // not to the battle as such.
        gs().lvl = 5;
        w.enter_battle();
        w.start_fight();
        w.run(2);
        EXPECT_EQ(w.game().particle_count(), 0);
        EXPECT_TRUE(w.world.shows_text("Population: 100"));
        EXPECT_TRUE(w.world.shows_text("Military Points: 0"));
        EXPECT_TRUE(w.world.shows_text("Gold:"));
    }
}

}  // namespace
