// The rankings screen: asking until a usable reply, the pages and their toggle, medals, flags, the own
// rows, the way in from the main page and the way back out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/base64.hpp"
#include "rivals/draw_text_highscore.hpp"
#include "rivals/objBackFromHighScore.hpp"
#include "rivals/objTopWarriors.hpp"
#include "rivals/obj_highscore.hpp"
#include "rivals/obj_strongest_empires.hpp"
#include "rivals_world.hpp"

namespace {

using namespace kv;
using rtest::RivalsWorld;

// Both names serve as pieces to find in a request's URL, so they need neither host nor folder.
constexpr const char* kMilitary = "getRankingMilitaryPts.php";
constexpr const char* kEmpire = "getRankingEmpirePts.php";

// Builds a reply of n records, each closed by its bar, with names "Warrior1" onward and points
// from 4999 down. The record at own_at bears own_name instead; as i starts at 1, the default of 0
// replaces none.
std::string ranking(int n, const std::string& own_name = "", int own_at = 0) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        std::string name = i == own_at ? own_name : "Warrior" + std::to_string(i);
        s += std::to_string(i) + "-" + proto::base64_encode(name) + "-" + std::to_string(5000 - i) + "-de|";
    }
    return s;
}

// Sprite commands of one sheet in the last frame, as their frames.
std::vector<int> frames_of(RivalsWorld& w, const char* sheet) {
    std::vector<int> out;
    for (const eng::DrawCmd* c : w.world.sprites(sheet)) out.push_back(c->frame);
    return out;
}

TEST(Rankings, BothAskAtOnceAndAgainEvery150FramesUntilAUsableReply) {
    RivalsWorld w;
    // The two frames that enter() runs are enough for both objects to have sent their first
    // request.
    w.enter(kRankingsRoom);
    EXPECT_EQ(w.http.count_to(kMilitary), 1);
    EXPECT_EQ(w.http.count_to(kEmpire), 1);
    const eng::FakeRequest* asked = w.http.last_to(kMilitary);
    EXPECT_EQ(asked->field("playerid"), gs().PlayerId);
    EXPECT_EQ(asked->field("no_lines"), "20");
    EXPECT_TRUE(w.world.shows_text(PlayerRanking::kWaitingText));

    // Top Military Warriors retries after one second, then every 150 frames; Strongest Empires every 150.
    w.run(obj_highscore::kFirstRetry);
    // Only the military list has the short first wait, so the other count must stand still here.
    EXPECT_EQ(w.http.count_to(kMilitary), 2);
    EXPECT_EQ(w.http.count_to(kEmpire), 1);
    // Runs what is left of the 150 frames since the entry. The military list counts its own 150
    // from its first retry, so only the empire count is checked here.
    w.run(PlayerRanking::kRetryFrames - obj_highscore::kFirstRetry);
    EXPECT_EQ(w.http.count_to(kEmpire), 2);

    // A failed reply: Strongest Empires says so until its next retry; the other keeps waiting.
    w.answer(kEmpire, "IOException");
    w.answer(kMilitary, "");
    // The replies arrive in the first of these frames; the second leaves time for the screen to
    // show them.
    w.run(2);
    EXPECT_TRUE(w.world.shows_text(PlayerRanking::kNoConnectionText));
    EXPECT_TRUE(w.world.shows_text(PlayerRanking::kWaitingText));
    // A full period passes the next retry wherever the countdown stands, and the new request takes
    // the failure text away.
    w.run(PlayerRanking::kRetryFrames);
    EXPECT_EQ(w.http.count_to(kEmpire), 3);
    EXPECT_FALSE(w.world.shows_text(PlayerRanking::kNoConnectionText));

    // The reply to an older request is not read; the latest one makes the ranking ready for good.
    const eng::FakeRequest* older = nullptr;
    // Keeps the first match only. Three requests have gone to this endpoint by now, so an outdated
    // one is there to be answered.
    for (const eng::FakeRequest& r : w.http.requests())
        if (!older && r.url.find(kEmpire) != std::string::npos) older = &r;
    // Answered by its handle, because the world's answer() reaches the latest request only.
    w.http.answer(older->handle, ranking(3));
    w.run(2);
    EXPECT_FALSE(w.game().first<obj_strongest_empires>()->ready());
    w.answer(kEmpire, ranking(3));
    // "NOK" has no bar and so no record, yet it ends the waiting, which the empty text above did
    // not.
    w.answer(kMilitary, "NOK");
    w.run(2);
    EXPECT_TRUE(w.game().first<obj_strongest_empires>()->ready());
    // A reply without any record is usable too: the title alone, and no more asking.
    EXPECT_TRUE(w.game().first<obj_highscore>()->ready());
    EXPECT_TRUE(w.world.shows_text(obj_highscore::kTitle));
    EXPECT_TRUE(w.world.shows_text(obj_strongest_empires::kTitle));
    // Counted once both lists are ready, so the 450 frames that follow would show even one further
    // retry of either.
    int military = w.http.count_to(kMilitary), empire = w.http.count_to(kEmpire);
    w.run(3 * PlayerRanking::kRetryFrames);
    EXPECT_EQ(w.http.count_to(kMilitary), military);
    EXPECT_EQ(w.http.count_to(kEmpire), empire);
}

TEST(Rankings, TwentyRecordsMakeTwoPagesWithMedalsOnTheFirst) {
    RivalsWorld w;
    w.enter(kRankingsRoom);
    w.answer(kMilitary, ranking(20));
    w.answer(kEmpire, ranking(20));
    w.run(2);
    EXPECT_TRUE(w.world.shows_text("Warrior10"));
    EXPECT_FALSE(w.world.shows_text("Warrior11"));
    // Ranks 1 to 3 of each list take the frames 0, 1 and 2, one list after the other.
    EXPECT_EQ(frames_of(w, kMedalSprite), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    // Ten rows in each of the two lists, with one flag a row.
    EXPECT_EQ(frames_of(w, "spr_flags32").size(), 20u);
    EXPECT_EQ(frames_of(w, "spr_flags32")[0], 50);  // "de"

    // The one toggle belongs to the military list's object but turns both lists: "Warrior10" stood
    // in each of them and must be gone after a single tap.
    obj_highscore* toggle = w.game().first<obj_highscore>();
    w.world.tap(toggle->x, toggle->y);
    w.run(2);
    EXPECT_EQ(toggle->image_index, obj_highscore::kPage2Frame);
    EXPECT_TRUE(w.world.shows_text("Warrior11"));
    EXPECT_TRUE(w.world.shows_text("Warrior20"));
    EXPECT_FALSE(w.world.shows_text("Warrior10"));
    // Page 2 begins at rank 11, so no row on it earns a medal.
    EXPECT_TRUE(frames_of(w, kMedalSprite).empty());
    EXPECT_EQ(w.plays(snd_click), 1);
}

TEST(Rankings, TheToggleTurnsBeforeTheDataAndAShortReplyLeavesPageTwoWithTheTitleAlone) {
    RivalsWorld w;
    w.enter(kRankingsRoom);
    gs().question_exist = 1;  // the toggle ignores the lock
    obj_highscore* toggle = w.game().first<obj_highscore>();
    w.world.tap(toggle->x, toggle->y);
    w.run(2);
    // Seven records all fit on page 1, so the military list has no row to draw on page 2.
    w.answer(kMilitary, ranking(7));
    // Records 21 and 22 go on both pages, which is why page 2 shows them below 11 to 20.
    w.answer(kEmpire, ranking(22));
    w.run(2);
    EXPECT_TRUE(w.world.shows_text(obj_highscore::kTitle));
    // Page 2: records 11 to 22 of the empires, none of the military seven.
    EXPECT_TRUE(w.world.shows_text("Warrior21"));
    // Ten flags for 11 to 20 and two for 21 and 22, all from the empire list; a military row drawn
    // by mistake would raise the count.
    EXPECT_EQ(w.world.sprites("spr_flags32").size(), 12u);
}

TEST(Rankings, EveryRowBearingTheWarriorsNameIsHighlighted) {
    RivalsWorld w;
    // Set before the room is entered, so the name is in place before any row is drawn.
    gs().name = "Lord123";
    w.enter(kRankingsRoom);
    // The added record stands fifth in the reply though it bears rank 21, so the name occurs twice
    // in the military list.
    w.answer(kMilitary, ranking(4, "Lord123", 3) + "21-" + proto::base64_encode("Lord123") + "-9-fr|");
    w.answer(kEmpire, ranking(4, "Lord123", 2));
    w.run(2);
    // Both lists draw the same name, so the rows are told apart by their place: right of x 320 is
    // the military list, the rest is the empire list.
    std::vector<eng::Colour> military, empire;
    for (const eng::DrawCmd* t : w.world.texts()) {
        if (t->text != "Lord123") continue;
        (t->x > 320 ? military : empire).push_back(t->colour);
    }
    // The own rows are green in the military list and blue in the empire list, while other names
    // stay red.
    EXPECT_EQ(military, (std::vector<eng::Colour>{eng::make_colour(0, 128, 0), eng::make_colour(0, 128, 0)}));
    EXPECT_EQ(empire, (std::vector<eng::Colour>{eng::make_colour(0, 0, 255)}));
    EXPECT_EQ(w.text("Warrior1")->colour, eng::c_red);
}

TEST(RankingsButton, ItsLevelLockAndItsWayIntoTheRankings) {
    struct Case {
        const char* village;
        int lvl;
        bool stands;
    };
    // Level 1 without a village removes the button and level 2 keeps it. A village of "2" keeps it
    // even at level 0, so either condition is enough.
    const Case cases[] = {{"", 1, false}, {"", 2, true}, {"2", 0, true}};
    for (const Case& c : cases) {
        RivalsWorld w;
        gs().village = c.village;
        gs().lvl = c.lvl;
        w.game().create<objTopWarriors>(600, 360);
        // One frame is enough for a button that may not stand to remove itself.
        w.run(1);
        EXPECT_EQ(w.game().exists<objTopWarriors>(), c.stands) << c.village << c.lvl;
    }
    RivalsWorld w;
    gs().lvl = 5;
    w.game().create<objTopWarriors>(600, 360);
    w.run(1);
    w.world.tap(600, 360);
    w.run(2);
    EXPECT_TRUE(w.in(kRankingsRoom));
    // The tap also reports the visit to the server and shows the banner, besides changing the
    // room.
    EXPECT_EQ(w.http.last_to("pBlackbox.php")->field("pranking"), "1");
    EXPECT_EQ(w.platform.count("ad_show_banner 1"), 1);
}

TEST(RankingsBack, TheReleaseRestartsAGameWithoutPopulationWhileEscapeAlwaysGoesToTheMainPage) {
    struct Case {
        int population;
        double health;
        bool key;
        bool restarts;
    };
    // On release, a population of 0 or a health of 0 is enough to restart. The last case has no
    // population either, but leaves by Escape and keeps its state.
    const Case cases[] = {
        {100, 100, false, false}, {0, 100, false, true}, {100, 0, false, true}, {0, 100, true, false}};
    for (const Case& c : cases) {
        RivalsWorld w;
        w.enter(kRankingsRoom);
        // Changed after the entry, so the values are those the screen finds on the way out.
        gs().population = c.population;
        gs().hero_health = c.health;
        // Any value other than the default of 0 would do: a restart wipes it, a plain return keeps
        // it.
        gs().military_points = 500;
        if (c.key) {
            w.world.key(eng::Key::Escape);
        } else {
            objBackFromHighScore* back = w.game().first<objBackFromHighScore>();
            w.world.tap(back->x, back->y);
        }
        w.run(3);
        // Both ways end in the main room, so the room alone can't tell a restart; the points
        // checked below do.
        EXPECT_TRUE(w.in(kMainRoom)) << c.population << c.health << c.key;
        // A restart runs the game start: the state is back at its defaults.
        EXPECT_EQ(gs().military_points, c.restarts ? 0 : 500) << c.population << c.health << c.key;
    }
}

}  // namespace
