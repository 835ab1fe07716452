// The end of a battle: experience and promotions, the victory button's road, the score, the defeat screen.
#include <gtest/gtest.h>

#include "battle/experience.hpp"
#include "battle/hero.hpp"
#include "battle/obj_next.hpp"
#include "battle/obj_promoted.hpp"
#include "battle/obj_restart.hpp"
#include "battle_world.hpp"
#include "core/obj_send_and_save.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// Wins the quiet fight and lets the closing run.
void win(BattleWorld& w) {
    // Running out of enemies is what ends the battle as a win. Experience and other globals must
    // be set before this call, because the closing works from them.
    gs().en_left = 0;
    w.run(2);
}

// Answers the latest village upload, if there was one, and gives the game two frames to take the
// answer in.
void acknowledge_upload(BattleWorld& w) {
    if (const eng::FakeRequest* up = w.http.last_to("sendVillage"))
        w.http.answer(up->handle, BattleWorld::kUploadOk);
    w.run(2);
}

struct ExperienceCase {
    double before;
    double after;
    bool promotion;
    const char* upper;
    const char* lower;
};

// Each win adds the bonus of the bracket the old experience lies in, and a promotion follows when
// the sum reaches that bracket's limit.
TEST(Victory, TheExperiencePanelAddsByBracketAndPromotesAtTheLimit) {
    // 990 + 100 passes 1000 and promotes, while 1000 + 70 leaves 930 to the next limit of 2000.
    // The bracket edge is not always the limit: 4999 already earns the next bracket's 20, and
    // since that one ends at 6000, passing 5000 brings no promotion.
    const ExperienceCase cases[] = {
        {0, 100, false, "+ 100 Experience earned from this battle", "Need 900 for next promotion"},
        {990, 1090, true, obj_promoted::kPromotionLine, obj_promoted::kSoldierLine},
        {1000, 1070, false, "+ 70 Experience earned from this battle", "Need 930 for next promotion"},
        {4998, 5028, true, obj_promoted::kPromotionLine, obj_promoted::kSoldierLine},
        {4999, 5019, false, "+ 20 Experience earned from this battle", "Need 981 for next promotion"},
        {9999, 10000, true, obj_promoted::kPromotionLine, obj_promoted::kSoldierLine},
        {10000, 10000, false, "+ 0 Experience earned from this battle", "Need 1000 for next promotion"},
    };
    for (const ExperienceCase& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        gs().experience = c.before;
        // A known number of recruits, so that the one soldier a promotion adds shows up as 11.
        gs().recruit_spearman = 10;
        win(w);
        SCOPED_TRACE(c.before);
        EXPECT_EQ(gs().experience, c.after);
        EXPECT_EQ(gs().recruit_spearman, c.promotion ? 11 : 10);
        // The new experience must also be in the saved settings, not just in the running game.
        EXPECT_EQ(std::stod(w.setting("Experience")), c.after);
        // The one upload carries the new soldier along with the win.
        const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(up->field("sp1"), c.promotion ? "11" : "10");
        EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), 1);
        // The panel's text is looked for in what this further frame draws.
        w.run(1);
        EXPECT_TRUE(w.world.shows_text(c.upper));
        EXPECT_TRUE(w.world.shows_text(c.lower));
        const eng::DrawCmd* upper = nullptr;
        for (const eng::DrawCmd* t : w.world.texts())
            if (t->text == c.upper) upper = t;
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(std::make_pair(upper->x, upper->y), std::make_pair(120.0, 112.0));
        EXPECT_EQ(upper->colour, eng::c_red);
    }
}

// Works on the bracket table alone, without a battle. Experience beyond a limit is carried over:
// ten wins of 100 reach 1000, then fourteen of 70 give only 1980, so the second promotion takes
// fifteen.
TEST(Victory, PromotionsFromNothingComeAfterTheKnownRunsOfWins) {
    std::vector<int> runs;
    double xp = 0;
    int wins = 0;
    // Ten is as many as can be asked for. From 10000 on the bonus is 0, so waiting for an eleventh
    // promotion would loop for ever.
    while (runs.size() < 10) {
        // The bracket is fetched before the bonus is added, because the limit to compare with is
        // that of the old experience, not of the new.
        const ExperienceBracket& b = experience_bracket(xp);
        xp += b.bonus;
        ++wins;
        if (xp >= b.limit) {
            runs.push_back(wins);
            wins = 0;
        }
    }
    EXPECT_EQ(runs, (std::vector<int>{10, 15, 19, 25, 34, 49, 67, 100, 199, 1000}));
    EXPECT_EQ(experience_bracket(1e7).bonus, 0);
}

// The promotion sound ignores how loud the setting is: 0.2 still gives a gain of 1. With sound off
// a voice is started all the same, at gain 0.
TEST(Victory, ThePromotionSoundIsFullOnlyWhileSoundIsOn) {
    for (double level : {0.2, 0.0}) {
        BattleWorld w;
        w.quiet_fight();
        gs().sound = level;
        // One short of the limit of 1000, so the win is sure to promote and play the sound.
        gs().experience = 999;
        win(w);
        int id = w.game().assets().sound("snd_promotion");
        auto voices = w.world.audio().voices_of(id);
        ASSERT_EQ(voices.size(), 1u) << level;
        EXPECT_EQ(voices[0].gain, level > 0 ? 1.0 : 0.0);
    }
}

TEST(Victory, OneFrameLaterTheVictorySoundsTheHeroLeavesAndTheScoreIsSent) {
    BattleWorld w;
    w.quiet_fight();
    gs().name = "Aldren";
    gs().military_points = 340;
    win(w);
    // Counted after the two closing frames, so the check below sees only what the third one sends.
    int scores = w.http.count_to("addscore.php");
    EXPECT_TRUE(w.game().exists<obj_archer>());
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_archer>());
    EXPECT_FALSE(w.game().exists<obj_arch_shoot>());
    EXPECT_EQ(w.plays(snd_victory), 1);
    EXPECT_EQ(w.http.count_to("addscore.php"), scores + 1);
    EXPECT_EQ(w.http.last_to("addscore.php")->field("score"), "340");
    obj_next* n = w.game().first<obj_next>();
    EXPECT_EQ(std::make_pair(n->x, n->y), std::make_pair(320.0, 240.0));
    EXPECT_EQ(n->image_index, 2);
    EXPECT_EQ(w.game().first<obj_promoted>()->y, 140);
}

struct RouteCase {
    int level_won;
    const char* name;
    bool rankings;
};

// Both the level and the name decide. "Ald" is refused and "Coll" accepted, so a name needs four
// letters to count.
TEST(Victory, TheRankingsFollowLevelsTwoSixTenAndFourteenForANamedWarrior) {
    const RouteCase cases[] = {{2, "Aldren", true},   {2, "Ald", false},    {6, "Brynja", true},
                               {10, "Coll", true},    {14, "Dagmar", true}, {3, "Aldren", false},
                               {13, "Aldren", false}, {-1, "Aldren", false}};
    for (const RouteCase& c : cases) {
        BattleWorld w;
        w.quiet_fight();
        gs().lvl = c.level_won;
        gs().name = c.name;
        win(w);
        // The upload is answered before the tap, so the button is pressed with the win already
        // acknowledged.
        acknowledge_upload(w);
        // The tap lands on the button's own position, (320, 240).
        w.world.tap(320, 240);
        w.run(3);
        int expect = w.game().room_id(c.rankings ? "rmHighScore" : "rm_0");
        EXPECT_EQ(w.game().room(), expect) << c.level_won << " " << c.name;
        EXPECT_FALSE(w.game().exists<obj_next>());
    }
    EXPECT_TRUE(obj_next::leads_to_rankings(7, "Eirwen"));  // a defence won while lvl is 7 too
}

TEST(Victory, TheDefeatScreenShowsTheScoreAndRestartsTheGame) {
    BattleWorld w;
    w.quiet_fight();
    gs().military_points = 77;
    // A population of 0 is what loses the battle.
    gs().population = 0;
    w.run(2);
    obj_restart* r = w.game().first<obj_restart>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::make_pair(r->x, r->y), std::make_pair(320.0, 240.0));
    const eng::DrawCmd* score = nullptr;
    for (const eng::DrawCmd* t : w.world.texts())
        if (t->text == "Your Score: 77") score = t;
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(std::make_pair(score->x, score->y), std::make_pair(245.0, 160.0));
    w.world.tap(320, 240);
    w.run(3);
    // Cleared points and a missing fortress together show that the restart left the battle and
    // reset the game.
    EXPECT_EQ(gs().military_points, 0);
    EXPECT_FALSE(w.game().exists<obj_fortress>());
    // Unlike a win, a defeat sends no village upload.
    EXPECT_EQ(w.http.count_to("sendVillage"), 0);
}

}  // namespace
