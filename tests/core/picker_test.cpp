// The amount picker: its pace, its steps and bounds by dialog kind, the refusal message and its lines.
#include <gtest/gtest.h>

#include "core/obj_plus_minus.hpp"
#include "core/obj_yes.hpp"
#include "dialog_world.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"

namespace {

using namespace kv;
using kvtest::DialogWorld;

// Holds the pointer down on the picker, right of its centre by dx (negative: left), for frames frames.
void hold(DialogWorld& w, const obj_plus_minus* p, double dx, int frames) {
    // Input is scripted by absolute frame number. The press falls in frame f and the release in f
    // + frames, and the run below includes that release frame. A step armed while the pointer was
    // down may still be due afterwards, which is why callers holding for a single frame run a few
    // more.
    long long f = w.world.backend().next_frame();
    w.world.backend().press(f, p->x + dx, p->y);
    w.world.backend().release(f + frames, p->x + dx, p->y);
    w.run(frames + 1);
}

// The press arms a step four frames ahead, and a step taken while the pointer is still down arms
// the next. Thirteen frames, f to f + 12, thus show steps at f + 4, f + 8 and f + 12.
TEST(Picker, HoldStepsFourFramesAfterThePressAndEveryFourFramesOn) {
    DialogWorld w;
    gs().recruit_spearman = 50;
    w.open(kind::attack, "P1|1|10");
    obj_plus_minus* p = w.first<obj_plus_minus>();
    ASSERT_NE(p, nullptr);
    long long f = w.world.backend().next_frame();
    w.world.backend().press(f, p->x + 30, p->y);
    std::vector<int> seen;
    for (int i = 0; i < 13; ++i) {
        w.run(1);
        seen.push_back(p->number);
    }
    //                         f  +1 +2 +3 +4 +5 +6 +7 +8 +9 10 11 12
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
    // Let go now: the step armed in the last held frame still comes, then no more.
    w.world.backend().release(w.world.backend().next_frame(), p->x + 30, p->y);
    // The step at f + 12 armed one more for f + 16, and the release at f + 13 does not take it
    // back: 3 becomes 4 and stays there.
    w.run(20);
    EXPECT_EQ(p->number, 4);
    EXPECT_EQ(w.plays(snd_coins), 4);
}

// A press released within its own frame still earns its one step at f + 4. On the centre the
// pointer is neither left nor right, so twenty held frames, enough for five steps, change nothing
// and play no coin.
TEST(Picker, OneFrameTapStepsOnceAndThePointerOnTheCentreNever) {
    DialogWorld w;
    gs().recruit_spearman = 50;
    w.open(kind::attack, "P1|1|10");
    obj_plus_minus* p = w.first<obj_plus_minus>();
    long long f = w.world.backend().next_frame();
    w.world.backend().tap(f, p->x + 10, p->y);
    w.run(4);
    EXPECT_EQ(p->number, 0);
    w.run(1);  // f + 4
    EXPECT_EQ(p->number, 1);
    w.run(20);
    EXPECT_EQ(p->number, 1);

    hold(w, p, 0, 20);
    EXPECT_EQ(p->number, 1);
    EXPECT_EQ(w.plays(snd_coins), 1);
}

// Tries more steps than the bound allows, in all rows but the donation of 1000, whose only step is
// refused. Some bounds stop the count silently and others show a message, which is what refusal
// tells apart.
TEST(Picker, UpperBoundsByKind) {
    struct Case {
        const char* name;
        const char* q;
        const char* click;
        std::function<void(DialogWorld&)> given;
        int steps;
        int number;
        long long gold;       // hiring only; -1 not checked
        const char* refusal;  // the message showing at the end, or nullptr
    };
    auto soldiers = [](int n) { return [n](DialogWorld&) { gs().recruit_spearman = n; }; };
    auto money = [](long long m) { return [m](DialogWorld&) { gs().money = m; }; };
    // The treasury is held as text by an obj_getMyAllianceInfo, so the rows that withdraw need
    // that object in the room first.
    auto treasury = [](const char* t) {
        return [t](DialogWorld& w) { w.game().create<obj_getMyAllianceInfo>(0, 0)->allianceGold = t; };
    };
    auto hire = [](long long m, int people) {
        return [m, people](DialogWorld&) { gs().money = m, gs().population = people; };
    };
    // Donations go by 1000 and must leave some gold behind: 5000 stops at 4000, while 5001 reaches
    // 5000. Hiring may spend the last coin: 1000 gold at 500 each gives two spearmen and 0 left.
    // Three villagers cost 1500, so 100000 falls to 98500 before the villagers run out.
    const Case cases[] = {
        {"500 soldiers stop at 300", kind::attack, "P|1|1", soldiers(500), 302, 300, -1,
         "Max attacking soldiers 300"},
        {"12 soldiers stop at 12", kind::relocate, "10", soldiers(12), 14, 12, -1, nullptr},
        {"donate 5000", kind::donate, "gold", money(5000), 6, 4000, -1, "No more Gold available!"},
        {"donate 5001", kind::donate, "gold", money(5001), 6, 5000, -1, "No more Gold available!"},
        {"donate 1000", kind::donate, "gold", money(1000), 1, 0, -1, "No more Gold available!"},
        {"withdraw 250,000", kind::withdraw, "gold", treasury("250000"), 102, 100000, -1, nullptr},
        {"withdraw 2500", kind::withdraw, "gold", treasury("2500"), 4, 2000, -1, "No more Gold available!"},
        {"hire with 1000", kind::barrack, "hirespearman", hire(1000, 100), 4, 2, 0, nullptr},
        {"hire with 1001", kind::barrack, "hirespearman", hire(1001, 100), 4, 2, 1, nullptr},
        {"hire with 500", kind::barrack, "hirespearman", hire(500, 100), 3, 1, 0, nullptr},
        {"hire 3 villagers", kind::barrack, "hirespearman", hire(100000, 3), 5, 3, 98500,
         "No more villagers to hire!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogWorld w;
        c.given(w);
        w.open(c.q, c.click);
        obj_plus_minus* p = w.first<obj_plus_minus>();
        ASSERT_NE(p, nullptr);
        // Four held frames make one step attempt, so 302 steps are 1208 frames: 300 succeed and
        // the last two are refused. Refusals have to come this close to the end, because the
        // message fades out within 46 frames.
        hold(w, p, 25, c.steps * 4);
        w.run(4);
        EXPECT_EQ(p->number, c.number);
        if (c.gold >= 0) {
            EXPECT_EQ(p->gold, c.gold);
        }
        EXPECT_EQ(p->opacity > 0, c.refusal != nullptr);
        if (c.refusal) {
            EXPECT_TRUE(w.shows(c.refusal));
        }
    }
}

// The picker shows the gold that would be left, "(0)" after one step, while YES makes the real
// change: 500 gold and one villager become one spearman.
TEST(Picker, HiringWithExactlyThePriceOffersOneSpearmanAndYesHiresHim) {
    DialogWorld w;
    gs().money = 500;
    gs().population = 100;
    gs().recruit_spearman = 10;
    w.open(kind::barrack, "hirespearman");
    obj_plus_minus* p = w.first<obj_plus_minus>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 320);
    hold(w, p, 25, 4);
    EXPECT_TRUE(w.shows("(0)"));
    w.tap(w.first<obj_yes>());
    w.run(3);
    EXPECT_EQ(gs().money, 0);
    EXPECT_EQ(gs().recruit_spearman, 11);
    EXPECT_EQ(gs().population, 99);
}

// A count goes no lower than 1 by stepping, yet a picker standing at 0 stays at 0 and is not
// lifted to 1. Gold goes down by 1000 to zero. A step that changes nothing plays no coin.
TEST(Picker, StepsDownStopAtOneForCountsAndAtZeroForGold) {
    struct Case {
        const char* q;
        const char* click;
        int from, to;
    };
    const Case cases[] = {
        {kind::attack, "P|1|1", 1, 1},         {kind::attack, "P|1|1", 0, 0},   {kind::attack, "P|1|1", 2, 1},
        {kind::barrack, "hirespearman", 1, 1}, {kind::donate, "gold", 1000, 0}, {kind::donate, "gold", 0, 0},
        {kind::withdraw, "gold", 3000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.q) + " from " + std::to_string(c.from));
        DialogWorld w;
        gs().recruit_spearman = 20;
        w.open(c.q, c.click);
        obj_plus_minus* p = w.first<obj_plus_minus>();
        p->number = c.from;
        hold(w, p, -25, 1);
        w.run(4);
        EXPECT_EQ(p->number, c.to);
        EXPECT_EQ(w.plays(snd_coins), c.from == c.to ? 0 : 1);
    }
}

TEST(Picker, RefusalFadesByATenthEveryFiveFramesSinkingAsItGoes) {
    DialogWorld w;
    gs().money = 1000;
    w.open(kind::donate, "gold");
    obj_plus_minus* p = w.first<obj_plus_minus>();
    long long f = w.world.backend().next_frame();
    w.world.backend().tap(f, p->x + 25, p->y);
    w.run(5);  // the refused step at f + 4
    EXPECT_EQ(p->opacity, 1);
    EXPECT_EQ(w.plays(snd_coins), 0);
    const eng::DrawCmd* m = w.text("No more Gold available!");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->y, p->y - 50);
    w.run(1);
    EXPECT_DOUBLE_EQ(p->opacity, 0.9);
    // The first fade came at f + 5 and the others follow at f + 10, 15, 20 and 25, which leaves
    // 0.5. The text sinks one unit with each tenth, from 50 above the picker to 45.
    w.run(20);  // f + 25: four more fades
    EXPECT_DOUBLE_EQ(p->opacity, 0.5);
    ASSERT_NE(w.text("No more Gold available!"), nullptr);
    EXPECT_DOUBLE_EQ(w.text("No more Gold available!")->y, p->y - 45);
    EXPECT_DOUBLE_EQ(w.text("No more Gold available!")->alpha, 0.5);
    w.run(24);  // f + 49: the last tenth still shows
    EXPECT_DOUBLE_EQ(p->opacity, 0.1);
    w.run(1);  // f + 50, 46 frames after the refusal
    // Zero is compared exactly. Taking 0.1 from 1 ten times in doubles leaves a tiny remainder, so
    // the fade has to land on zero itself and then let its timer rest at -1.
    EXPECT_EQ(p->opacity, 0);
    EXPECT_EQ(p->timer(obj_plus_minus::kFadeTimer), -1);
    EXPECT_FALSE(w.shows("No more Gold available!"));
}

// Hiring draws the gold left in brackets under a larger count, while donating and withdrawing draw
// the available gold in words.
TEST(Picker, LinesByKind) {
    {
        DialogWorld w;
        gs().money = 2000;
        w.open(kind::barrack, "hirespearman");
        w.run(1);
        const eng::DrawCmd* gold = w.text("(2000)");
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(gold->y, 305 + 25);
        const eng::DrawCmd* count = w.text("0");
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->y, 305 - 18);
        EXPECT_DOUBLE_EQ(count->xscale, 1.5);
    }
    {
        DialogWorld w;
        gs().money = 5000;
        w.open(kind::donate, "gold");
        w.run(1);
        EXPECT_TRUE(w.shows("5000 Available Gold"));
        EXPECT_EQ(w.text("0")->y, 305 - 15);
        EXPECT_DOUBLE_EQ(w.text("0")->xscale, 1);
    }
    {
        DialogWorld w;
        w.open(kind::withdraw, "gold");
        w.run(1);
        // Without the alliance object there is no treasury figure, so no line is drawn; once the
        // object stands, the next frame shows it.
        EXPECT_FALSE(w.world.shows_text_containing("Available Gold"));
        w.game().create<obj_getMyAllianceInfo>(0, 0)->allianceGold = "2500";
        w.run(1);
        EXPECT_TRUE(w.shows("2500 Available Gold"));
    }
}

}  // namespace
