// The question dialog, CANCEL, YES's actions other than the purchases, and the leave-the-game dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "core/dialog_actions.hpp"
#include "core/game_pause.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "core/obj_yes.hpp"
#include "core/question_dialog.hpp"
#include "core/sys_pause.hpp"
#include "dialog_world.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_new_place.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"
#include "village/obj_GoToBattle.hpp"

namespace {

using namespace kv;
using kvtest::BackToLeave;
using kvtest::DialogWorld;
using ::testing::DoubleNear;
using ::testing::ElementsAre;

// A dialog whose slots held values before its creation ran.
struct PrefilledQ : obj_q {
    // The constructor fills the slots before the creation step run by create, so a value still
    // there afterwards would show that creation had skipped its reset.
    PrefilledQ() { arg2 = "Stale", arg3 = "9", arg10 = "1"; }
};

TEST(Dialog, ArgumentsReadAsWholeNumbers) {
    constexpr long long kMost = std::numeric_limits<long long>::max(),
                        kLeast = std::numeric_limits<long long>::min();
    // A fraction is cut toward zero, so "-12.5" gives -12 and not -13. The text must be a number
    // as a whole: "12abc" gives 0, not 12. Values beyond the range stop at its nearest end, so
    // "9.3e18", just above the largest value of about 9.223e18, gives kMost instead of wrapping
    // round.
    const std::pair<const char*, long long> cases[] = {{"1", 1},
                                                       {"-1", -1},
                                                       {"12.5", 12},
                                                       {"-12.5", -12},
                                                       {"", 0},
                                                       {"abc", 0},
                                                       {"12abc", 0},
                                                       {"inf", 0},
                                                       {"nan", 0},
                                                       {"9223372036854775807", kMost},
                                                       {"1e30", kMost},
                                                       {"-1e30", kLeast},
                                                       {"9.3e18", kMost},
                                                       {"71714371437171437143", kMost},
                                                       {"-9223372036854775808", kLeast}};
    for (const auto& [text, whole] : cases) EXPECT_EQ(dialog_whole(text), whole) << text;
}

// A raiser fills the slots after create returns, because creation wipes them. The title is
// therefore built from the slots at drawing time: "Aldric" and "2" appear although both were empty
// when the dialog was made.
TEST(Dialog, CreationEmptiesTheArgumentsAndThoseSetRightAfterShow) {
    DialogWorld w;
    gs().q = kind::showPlayerInfo;
    obj_q* d = w.game().create<PrefilledQ>(320, 210);
    EXPECT_EQ(d->arg2, "");
    EXPECT_EQ(d->arg10, "");
    // Creation also takes the lock that keeps other screen buttons from reacting while a dialog
    // stands.
    EXPECT_EQ(gs().question_exist, 1);
    d->arg2 = "Aldric";
    d->arg3 = "2";
    w.run(1);
    EXPECT_TRUE(w.shows(">> Aldric village 2 <<"));
    EXPECT_FALSE(w.world.shows_text_containing("Stale"));
}

// Uses raise and not open, since open would already run the seven frames this test looks at one by
// one.
TEST(Dialog, FadesInOverSixFramesAndMakesItsButtonsOnTheSeventh) {
    DialogWorld w;
    obj_q* d = w.raise(kind::join, "3");
    // A tap where YES will stand, while the dialog still fades in, meets nothing.
    w.tap(450, 305);
    std::vector<double> alfa;
    for (int i = 0; i < 6; ++i) {
        w.run(1);
        alfa.push_back(d->alfa);
        EXPECT_FALSE(w.has<obj_cancel>()) << "frame " << i + 1;
        EXPECT_FALSE(w.has<obj_yes>()) << "frame " << i + 1;
        EXPECT_TRUE(w.shows(">> Joining Alliance <<")) << "texts show from the first frame";
    }
    // The opacity grows by 0.2 a frame and is not capped at 1: the sixth frame leaves 1.2. The
    // comparison needs a tolerance because 0.2 has no exact binary form and the error adds up.
    EXPECT_THAT(alfa, ElementsAre(DoubleNear(0.2, 1e-9), DoubleNear(0.4, 1e-9), DoubleNear(0.6, 1e-9),
                                  DoubleNear(0.8, 1e-9), DoubleNear(1.0, 1e-9), DoubleNear(1.2, 1e-9)));
    EXPECT_EQ(w.world.sprites("spr_question").at(0)->alpha, 1);  // 1.2 draws opaque
    w.run(1);
    obj_cancel* cancel = w.first<obj_cancel>();
    obj_yes* yes = w.first<obj_yes>();
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(yes, nullptr);
    // The buttons stand 130 to either side of the dialog's centre and 95 below it: 320 - 130 =
    // 190, 320 + 130 = 450, 210 + 95 = 305.
    EXPECT_EQ(cancel->x, 190);
    EXPECT_EQ(cancel->y, 305);
    EXPECT_EQ(yes->x, 450);
    EXPECT_EQ(yes->y, 305);
    // A timer at -1 is not running. The early tap at this very point was over before YES existed,
    // so it must not have armed the action.
    EXPECT_EQ(yes->timer(obj_yes::kActTimer), -1);
    EXPECT_EQ(gs().q, kind::join);
}

TEST(Dialog, ColonisationOfferOnTheMainPageNeedsEverythingANewVillageCosts) {
    struct Case {
        long long money;
        int spearmen, population;
        bool yes;
    };
    // Each refused case misses one limit by one and meets the others: 19 of 20 spearmen, 4999 of
    // 5000 gold, 199 of 200 population. The accepted case sits exactly on the spearmen and
    // population limits, so those comparisons must include equality.
    for (const Case& c : {Case{10000, 19, 300, false}, Case{10000, 20, 200, true}, Case{4999, 20, 200, false},
                          Case{5000, 20, 199, false}}) {
        DialogWorld w;
        w.game().create<obj_GoToBattle>(0, 0);
        GameState& s = gs();
        // Level 26 is the lowest at which the offer has contents; below it the same kind draws a
        // bare panel, as the end of the kind texts test checks.
        s.lvl = 26, s.villages = 1, s.money = c.money, s.recruit_spearman = c.spearmen,
        s.population = c.population;
        w.open(kind::newvillage);
        SCOPED_TRACE(c.spearmen);
        EXPECT_TRUE(w.has<obj_cancel>());
        EXPECT_EQ(w.has<obj_yes>(), c.yes);
        EXPECT_TRUE(w.world.shows_text_containing("*5000 Gold."));
        if (c.yes) continue;
        w.tap(w.first<obj_cancel>());
        // Far more frames than CANCEL needs to close, so that a YES made late, after the refusal
        // or during the closing, would be caught here too.
        w.run(30);
        EXPECT_FALSE(w.has<obj_yes>());
        EXPECT_TRUE(w.world.sprites("spr_yes").empty());
        EXPECT_EQ(s.question_exist, 0);
    }
}

TEST(Dialog, AttackWithoutSoldiersShowsThePickerAndCancelButNoYes) {
    DialogWorld w;
    // With no spearmen there is nothing to send, so YES is withheld, while the picker and CANCEL
    // are still made so that the dialog can be read and closed.
    gs().recruit_spearman = 0;
    w.open(kind::attack, "P7|2|412.5");
    EXPECT_TRUE(w.has<obj_cancel>());
    EXPECT_FALSE(w.has<obj_yes>());
    obj_plus_minus* picker = w.first<obj_plus_minus>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->x, 320);
    EXPECT_EQ(picker->y, 305);
    // The picker is made in the last frame that open runs; one more frame gives it a full pass of
    // its own to draw its count.
    w.run(1);
    EXPECT_TRUE(w.shows("0 Available Soldiers"));
    EXPECT_TRUE(w.shows("0"));
    EXPECT_TRUE(w.shows(">> Attacking <<"));
}

TEST(Dialog, PlayerInfoButtonsAndLinesByProtection) {
    struct Case {
        const char* protection;
        bool attack, protected_line, abandoned_bar;
    };
    // The tenth argument decides the case: "1" shows the protected line and withholds the attack
    // button, "-1" allows the attack and adds the abandoned line, "0" allows it with neither line.
    for (const Case& c :
         {Case{"1", false, true, false}, Case{"-1", true, false, true}, Case{"0", true, false, false}}) {
        SCOPED_TRACE(c.protection);
        DialogWorld w;
        // The arguments in order are player id, name, village number, population, spearmen, tower
        // level, wall, distance, gold and protection. The click text repeats id, village and
        // distance, so both sources agree on what the buttons should carry.
        w.open(kind::showPlayerInfo, "P7|2|412.5",
               {"P7", "Aldric", "2", "340", "25", "3", "1", "412.5", "15000", c.protection});
        w.run(1);
        EXPECT_FALSE(w.has<obj_yes>());
        EXPECT_TRUE(w.has<obj_cancel>());
        obj_send_attack* attack = w.first<obj_send_attack>();
        EXPECT_EQ(attack != nullptr, c.attack);
        if (attack) {
            // Attack and spy stand 43 to either side of the centre, at 277 and 363, and the
            // message button takes the place at 450 that YES has in other dialogs.
            EXPECT_EQ(attack->x, 277);
            EXPECT_EQ(attack->y, 305);
            EXPECT_EQ(attack->pid, "P7");
            EXPECT_EQ(attack->pvillagenbr, "2");
            EXPECT_EQ(attack->distance, "412.5");
        }
        obj_send_spy* spy = w.first<obj_send_spy>();
        // Spying and messaging do not depend on protection, so both buttons are required in the
        // protected case as well.
        ASSERT_NE(spy, nullptr);
        EXPECT_EQ(spy->x, 363);
        EXPECT_EQ(spy->Gold, "15000");
        obj_message* message = w.first<obj_message>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->x, 450);
        EXPECT_EQ(message->recieverID, "P7");
        EXPECT_EQ(message->recieverName, "Aldric");

        EXPECT_TRUE(w.shows(">> Aldric village 2 <<"));
        EXPECT_TRUE(w.shows("Population: 340#Spearmen: 25#Tower Level: 3"));
        EXPECT_TRUE(w.shows("Have Wall"));
        EXPECT_EQ(w.shows("This village is Protected"), c.protected_line);
        const eng::DrawCmd* abandoned = w.text("This village is abandoned long time ago!!");
        EXPECT_EQ(abandoned != nullptr, c.abandoned_bar);
        if (abandoned) {
            EXPECT_EQ(abandoned->colour, eng::c_red);
            EXPECT_EQ(abandoned->y, 230);
        }
    }
}

TEST(Dialog, KindTextsAndTheirPlaces) {
    struct Case {
        const char* q;
        std::vector<std::string> args;
        const char* text;
        double dx, dy, scale;
    };
    // dx and dy are offsets from the dialog's centre at (320, 210), so the relocate text is
    // expected at (410, 100). The enemy rally point appears twice because its title and its body
    // have different places and scales; the title also shows "rp4" in capitals.
    const std::vector<Case> cases = {
        {kind::relocate,
         {"3"},
         "My lord, how many#Soldiers would you want#to relocate from this#village to our village#number 3?",
         90,
         -110,
         1.3},
        {kind::showEnemyRP, {"rp4", "Brann", "77"}, ">> RP4 <<", 0, -150, 1.5},
        {kind::showEnemyRP,
         {"rp4", "Brann", "77"},
         "This Rally Point is#owned by Brann. It#contains 77 troops,#with how many Soldiers#you want to "
         "Attack?",
         90,
         -100,
         1.2},
        {kind::donateArmyToRP,
         {"rp2", "Me", "12"},
         "My lord, our Rally Point#contains 12 troops.#How many soldiers would#you like to donate?",
         90,
         -110,
         1.2},
        {kind::withdraw, {}, "Are you sure you want to Withdraw Gold from the Alliance?", 0, 20, 1},
        {kind::leave,
         {"throwOut", "Brann", "4"},
         "My Lord, are you sure you want to remove#'Brann' from our Alliance?",
         0,
         -100,
         1},
        {kind::researchAlliancePlace, {"25000"}, "Are you sure you want to proceed for 25000 Gold?", 0, 0, 1},
        {kind::declareWar, {"Red"}, "Are you sure you want to declare war on Red alliance?", 0, 0, 1},
        {kind::showSkeletonInfo,
         {"S1", "Skeleton House", "1001", "4000", "60"},
         ">> Skeleton House 1001 <<",
         0,
         -150,
         1.5},
        {kind::rate, {}, "Would you like to rate this app?", 0, 0, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DialogWorld w;
        // One frame is enough here, since texts are drawn from the first frame of the fade and no
        // buttons are needed.
        w.raise(c.q, "", c.args);
        w.run(1);
        const eng::DrawCmd* t = w.text(c.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, 320 + c.dx);
        EXPECT_EQ(t->y, 210 + c.dy);
        EXPECT_DOUBLE_EQ(t->xscale, c.scale);
        EXPECT_EQ(t->halign, eng::HAlign::Center);
        // The kinds are C strings, so they are compared by content through std::string; comparing
        // the pointers would depend on where the constants are stored. Only the three troop kinds
        // in this table draw the spearman picture.
        bool spearman = std::string(c.q) == kind::relocate || std::string(c.q) == kind::showEnemyRP ||
                        std::string(c.q) == kind::donateArmyToRP;
        EXPECT_EQ(w.world.sprites("spr_spearman").size(), spearman ? 1u : 0u);
    }
    // Below level 26 the colonisation offer is a bare panel.
    DialogWorld w;
    w.raise(kind::newvillage);
    w.run(1);
    EXPECT_TRUE(w.world.texts().empty());
    EXPECT_EQ(w.world.sprites("spr_question").size(), 1u);
}

TEST(Dialog, YesReleasedWithinThreeFramesOfCancelActsFirstAndRemovesCancel) {
    DialogWorld w;
    w.open(kind::newgame, "3");
    obj_cancel* cancel = w.first<obj_cancel>();
    obj_yes* yes = w.first<obj_yes>();
    // CANCEL is released at f + 1 and would act at f + 6. YES is released at f + 4 and acts at f +
    // 5, so it wins by a single frame although it was tapped second.
    long long f = w.world.backend().next_frame();
    w.world.backend().press(f, cancel->x, cancel->y);
    w.world.backend().release(f + 1, cancel->x, cancel->y);
    w.world.backend().press(f + 3, yes->x, yes->y);
    w.world.backend().release(f + 4, yes->x, yes->y);
    w.run(5);  // through f + 4, YES's release
    EXPECT_TRUE(w.has<obj_cancel>());
    w.run(1);  // YES acts one frame after its release, before CANCEL's five frames are up
    EXPECT_FALSE(w.has<obj_cancel>());
    EXPECT_FALSE(w.has<obj_yes>());
    EXPECT_FALSE(w.has<obj_q>());
    // Runs past f + 6, the frame in which CANCEL would have acted, to show that removing it also
    // dropped its pending close.
    w.run(5);
    // A new game's YES keeps q, click and the lock: CANCEL never got to clear them.
    EXPECT_EQ(gs().q, kind::newgame);
    EXPECT_EQ(gs().click, "3");
    EXPECT_EQ(gs().question_exist, 1);
}

TEST(Dialog, BackKeyClosesAnyDialogOneFrameLater) {
    // The kinds are chosen for their different sets of buttons: plain YES and CANCEL, the soldier
    // picker, the player's attack, spy and message buttons, and a purchase.
    for (const char* q : {kind::join, kind::attack, kind::showPlayerInfo, kind::barrack}) {
        SCOPED_TRACE(q);
        DialogWorld w;
        w.open(q, std::string(q) == kind::barrack ? "hirespearman" : "P1|1|10", {"P1", "N", "1"});
        w.world.key(eng::Key::Backspace);
        w.run(1);
        // The key only arms the closing; the dialog still stands in the frame of the key press and
        // goes in the next one.
        EXPECT_TRUE(w.has<obj_q>());
        w.run(1);
        EXPECT_FALSE(w.has<obj_q>());
        EXPECT_FALSE(w.has<obj_cancel>());
        EXPECT_FALSE(w.has<obj_yes>());
        EXPECT_FALSE(w.has<obj_plus_minus>());
        EXPECT_FALSE(w.has<obj_send_spy>());
        EXPECT_FALSE(w.has<obj_message>());
        EXPECT_FALSE(w.has<obj_send_attack>());
        // Closing has to empty the kind and the click text and release the lock, or the next
        // screen button would find the old dialog's state.
        EXPECT_EQ(gs().q, "");
        EXPECT_EQ(gs().click, "");
        EXPECT_EQ(gs().question_exist, 0);
    }
}

TEST(Dialog, CancelSetFromOutsideClosesOneFrameLater) {
    DialogWorld w;
    w.open(kind::donate, "gold");
    // A timer set to 1 fires in the next frame, so other code can close a dialog through CANCEL
    // without a tap and with the same clean-up of its picker.
    w.first<obj_cancel>()->set_timer(obj_cancel::kCloseTimer, 1);
    w.run(1);
    EXPECT_FALSE(w.has<obj_q>());
    EXPECT_FALSE(w.has<obj_plus_minus>());
}

// The leave dialog over the paused screen: YES ends the game 20 frames after its release, unless CANCEL
// (5 frames after its release) or the Back key (1 frame) closes the dialog first.
TEST(LeaveDialog, YesEndsTheGameTwentyFramesLaterUnlessClosedFirst) {
    // The numbers count frames from R, YES's release: CANCEL is released at R + 14 and acts at R +
    // 19, and Back is pressed at R + 18 and also acts at R + 19. Both are the last possible frame
    // before the game would end at R + 20.
    enum class Then { Nothing, CancelAfter14, BackAfter18 };
    for (Then then : {Then::Nothing, Then::CancelAfter14, Then::BackAfter18}) {
        DialogWorld w;
        auto* page = w.game().create<BackToLeave>(0, 0);
        w.world.key(eng::Key::Backspace);
        w.run(1);
        obj_exit* exit = w.first<obj_exit>();
        ASSERT_NE(exit, nullptr);
        // The page asks for the dialog at (50, 190), since 480 / 2 - 50 = 190. It is found at
        // (320, 150), so the dialog sets its own place and ignores the one it was created with.
        EXPECT_EQ(exit->x, 320);
        EXPECT_EQ(exit->y, 150);
        EXPECT_TRUE(w.has<sys_pause>());
        // The pause switches the page off, so its own Back handler cannot open a second leave
        // dialog while this one stands.
        EXPECT_FALSE(page->active());
        obj_yes* yes = w.first<obj_yes>();
        obj_cancel* cancel = w.first<obj_cancel>();
        // This dialog spreads its buttons wider than the question dialog does: 150 to either side
        // of its centre and 80 below it.
        EXPECT_EQ(yes->x, 470);
        EXPECT_EQ(cancel->x, 170);
        EXPECT_EQ(yes->y, 230);
        EXPECT_FALSE(w.has<obj_plus_minus>());
        w.run(1);
        EXPECT_TRUE(w.shows("Are you sure you want to leave?"));

        long long f = w.world.backend().next_frame();
        w.world.backend().press(f, yes->x, yes->y);
        w.world.backend().release(f + 1, yes->x, yes->y);  // R = f + 1
        if (then == Then::CancelAfter14) {
            w.world.backend().press(f + 14, cancel->x, cancel->y);
            w.world.backend().release(f + 15, cancel->x, cancel->y);
        }
        if (then == Then::BackAfter18) w.world.backend().key(f + 19, eng::Key::Backspace);
        // The 21 frames are f to f + 20, so the last one is the frame just before YES would act.
        // CANCEL or Back has already closed the dialog within it.
        w.run(21);  // through R + 19
        EXPECT_FALSE(w.game().ended());
        w.run(1);
        if (then == Then::Nothing) {
            EXPECT_TRUE(w.game().ended());
            continue;
        }
        EXPECT_FALSE(w.game().ended());
        EXPECT_FALSE(w.has<sys_pause>());
        EXPECT_FALSE(w.has<obj_exit>());
        EXPECT_TRUE(page->active());
        // Longer than YES's whole delay, so a countdown that survived the closing would still end
        // the game inside this run.
        w.run(30);
        EXPECT_FALSE(w.game().ended());
    }
}

TEST(DialogYes, AllianceActions) {
    {  // only the declare-war button of the named alliance posts
        DialogWorld w;
        auto* red = w.game().create<obj_declareWar>(0, 0);
        auto* green = w.game().create<obj_declareWar>(0, 0);
        red->allianceID = 2, green->allianceID = 3;
        auto* place = w.game().create<obj_new_place>(0, 0);
        // The click text carries the alliance's id and the argument its name for the question. YES
        // finds the button by the id, so "3" must reach green and leave red alone.
        w.open(kind::declareWar, "3", {"Green"});
        w.tap(w.first<obj_yes>());
        // Three frames are the press, the release and YES's action. The timer armed by that action
        // still reads 1 here; a fourth frame would let it fire and the checks below would miss it.
        w.run(3);
        EXPECT_EQ(red->timer(0), -1);
        EXPECT_EQ(green->timer(0), 1);
        EXPECT_EQ(gs().click, "");
        // The second dialog is raised in the same world, which also shows that the first one left
        // nothing behind that blocks it.
        w.open(kind::researchAlliancePlace, "gold", {"25000"});
        w.tap(w.first<obj_yes>());
        w.run(3);
        EXPECT_EQ(place->timer(0), 1);
        EXPECT_EQ(gs().q, "");
    }
    {  // rate opens the store page
        DialogWorld w;
        w.open(kind::rate);
        w.tap(w.first<obj_yes>());
        w.run(3);
        EXPECT_THAT(w.browser.opened, ElementsAre(cfg().store_page));
        EXPECT_EQ(gs().q, "");
    }
}

TEST(DialogLock, WaitingIndicatorLeavesTheLockUpUnderAModalDialog) {
    DialogWorld w;
    w.raise(kind::join, "1");
    // Hiding the waiting indicator normally releases the lock, but it must not do so while a
    // dialog stands, or the buttons beneath the dialog would react to taps.
    ShowWaiting("yes");
    ShowWaiting("no");
    EXPECT_EQ(gs().question_exist, 1);
    EXPECT_TRUE(question_dialog_open());
    // With the dialog gone, the same pair of calls has to release the lock; otherwise the screen
    // would stay blocked.
    w.first<obj_q>()->destroy();
    ShowWaiting("yes");
    ShowWaiting("no");
    EXPECT_EQ(gs().question_exist, 0);

    w.game().create<BackToLeave>(0, 0);
    w.world.key(eng::Key::Backspace);
    w.run(1);
    // The lock is set by hand so that the check depends on one thing: whether hiding the indicator
    // respects the leave dialog as it does the question dialog.
    gs().question_exist = 1;
    ShowWaiting("yes");
    ShowWaiting("no");
    EXPECT_EQ(gs().question_exist, 1);
}

// The seam later screens build on: a kind registered from outside core gets its texts drawn, its
// gate applied, its YES run with the picker's count, and the hooks run for every dialog.
TEST(DialogActions, ARegisteredKindAndTheHooksAreCalledByTheDialog) {
    DialogWorld w;
    int created = 0, cancelled = 0, picked = -1;
    bool refuse = false;
    DialogKindActions k;
    k.draw = [](const obj_q& d) { dialog_line(d.x, d.y, "Own text", 1); };
    // Runs when YES is made, so the picker appears together with the buttons and not during the
    // fade.
    k.yes_made = make_picker_under_dialog;
    // The gate reads refuse by reference on every call. The test turns it on after YES stands and
    // expects YES gone one frame later, so the gate must keep running after the buttons are made.
    k.gate = [&](const obj_q&) {
        if (refuse) remove_every<obj_yes>();
    };
    // The kind's own action only notes the count and clears the shared state, which releases the
    // lock. Removing the dialog and its picker is left to the dialog code, as the checks after the
    // tap show.
    k.yes = [&](const YesInput& in) {
        picked = in.number;
        clear_dialog_state();
    };
    register_dialog_kind("ownKind", k);
    dialog_hooks().dialog_created.push_back([&] { ++created; });
    dialog_hooks().cancelled.push_back([&] { ++cancelled; });

    w.open("ownKind");
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(w.shows("Own text"));
    // Sets the count directly instead of tapping the picker, since what matters is that YES passes
    // this value on as its input.
    w.first<obj_plus_minus>()->number = 4;
    w.tap(w.first<obj_yes>());
    w.run(3);
    EXPECT_EQ(picked, 4);
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_FALSE(w.has<obj_q>());
    EXPECT_FALSE(w.has<obj_plus_minus>());

    w.open("ownKind");
    refuse = true;
    w.run(1);
    EXPECT_FALSE(w.has<obj_yes>());
    w.tap(w.first<obj_cancel>());
    w.run(8);  // press, release, then CANCEL's five frames
    // The first dialog was closed by YES and this one by CANCEL, so a count of 1 shows that the
    // cancelled hook does not run for a confirmed dialog.
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(w.has<obj_q>());

    // A kind nobody registered shows the bare panel.
    w.open("nobodysKind");
    // The new kind must not inherit the draw function of the kind shown before it, and having no
    // gate leaves its YES in place.
    EXPECT_FALSE(w.shows("Own text"));
    EXPECT_TRUE(w.has<obj_yes>());
}

}  // namespace
