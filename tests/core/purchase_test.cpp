// The village purchases through the question dialog, the colonisation offer, and the files that hold
// the dialog texts and prices.
#include <gtest/gtest.h>

#include "core/dialog_content.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_yes.hpp"
#include "dialog_world.hpp"
#include "village/obj_training.hpp"
#include "village/obj_txt.hpp"
#include "village/purchases.hpp"

namespace {

using namespace kv;
using kvtest::DialogWorld;

// A snapshot of the values the purchases touch. The defaults are the village the table starts
// from, apply() writes a snapshot into the game state and now() reads one back.
struct Village {
    long long money = 2000;
    int house = 2, arrow_left = 30, wall = 0, arrow = 1, shield = 60, pitch = 0, TowerLevel = 1;
    void apply() const {
        GameState& s = gs();
        s.money = money, s.house = house, s.arrow_left = arrow_left, s.wall = wall, s.arrow = arrow;
        s.shield = shield, s.pitch = pitch, s.TowerLevel = TowerLevel;
    }
    // Comparing all the fields catches a purchase that also changes something it should leave
    // alone.
    bool operator==(const Village&) const = default;
    static Village now() {
        const GameState& s = gs();
        // The values are matched to the fields by position, so this list must keep the order of
        // the declarations above; two swapped ints would compile without a word.
        return Village{s.money, s.house, s.arrow_left, s.wall, s.arrow, s.shield, s.pitch, s.TowerLevel};
    }
};
// Lets gtest print both villages in words when a comparison fails. The field arrow is printed as
// the bow and arrow_left as the arrows.
std::ostream& operator<<(std::ostream& o, const Village& v) {
    return o << "money " << v.money << " house " << v.house << " arrows " << v.arrow_left << " wall "
             << v.wall << " bow " << v.arrow << " shield " << v.shield << " pitch " << v.pitch << " tower "
             << v.TowerLevel;
}

TEST(Purchase, GatesLinesAndEffects) {
    // Builds a village from the defaults plus the given changes. The after column starts from the
    // defaults too, not from the given column, so it has to repeat each value that differs from
    // them, even one the purchase does not touch.
    auto with = [](auto change) {
        Village v;
        change(v);
        return v;
    };
    struct Case {
        const char* name;
        const char* q;
        const char* click;
        Village given;
        const char* line;  // the status or question line drawn at the centre, "" none
        bool yes;
        Village after;  // when yes
    };
    // A house costs 3000 with 5 standing, 30000 with 6 and 300000 with 18, and 24 is the end.
    // Arrows cost 10 each and fill up to 50: from 30 arrows, 1000 gold buys 20 and leaves 800,
    // while 123 gold buys 12 and leaves 3. A wall of 0 is not built, 1 stands and 2 is broken, and
    // rebuilding costs half of the 4000 for a new one. Most limits are tried with plenty of gold,
    // so that the refusal cannot come from the price.
    const Case cases[] = {
        {"5 houses, 3000 gold", kind::shop, "house", with([](Village& v) { v.house = 5, v.money = 3000; }),
         "Would you like to construct a house for#3000 Gold?", true,
         with([](Village& v) { v.house = 6, v.money = 0; })},
        {"6 houses, 29,999 gold",
         kind::shop,
         "house",
         with([](Village& v) { v.house = 6, v.money = 29999; }),
         "Not enough Gold!",
         false,
         {}},
        {"6 houses, 3000 gold",
         kind::shop,
         "house",
         with([](Village& v) { v.house = 6, v.money = 3000; }),
         "Not enough Gold!",
         false,
         {}},
        {"6 houses, 30,000 gold", kind::shop, "house", with([](Village& v) { v.house = 6, v.money = 30000; }),
         "", true, with([](Village& v) { v.house = 7, v.money = 0; })},
        {"18 houses, 300,000 gold", kind::shop, "house",
         with([](Village& v) { v.house = 18, v.money = 300000; }), "", true,
         with([](Village& v) { v.house = 19, v.money = 0; })},
        {"24 houses",
         kind::shop,
         "house",
         with([](Village& v) { v.house = 24, v.money = 1000000; }),
         "Maximum house reached in the village",
         false,
         {}},
        {"30 arrows, 1000 gold", kind::barrack, "arrows", with([](Village& v) { v.money = 1000; }),
         "Would you like to refill arrows for#10 Gold/arrow?", true,
         with([](Village& v) { v.money = 800, v.arrow_left = 50; })},
        {"30 arrows, 123 gold", kind::barrack, "arrows", with([](Village& v) { v.money = 123; }),
         "Would you like to refill arrows for#10 Gold/arrow?", true,
         with([](Village& v) { v.money = 3, v.arrow_left = 42; })},
        {"30 arrows, 200 gold", kind::barrack, "arrows", with([](Village& v) { v.money = 200; }),
         "Would you like to refill arrows for#10 Gold/arrow?", true,
         with([](Village& v) { v.money = 0, v.arrow_left = 50; })},
        {"30 arrows, 9 gold",
         kind::barrack,
         "arrows",
         with([](Village& v) { v.money = 9; }),
         "Not enough gold to buy an arrow!#(10 Gold required)",
         false,
         {}},
        {"200 arrows",
         kind::barrack,
         "arrows",
         with([](Village& v) { v.arrow_left = 200; }),
         "Maximum arrows reached (50)",
         false,
         {}},
        {"broken wall, 2000 gold", kind::shop, "wall", with([](Village& v) { v.wall = 2; }),
         "Would you like to rebuild the wall for#2000 Gold ?", true,
         with([](Village& v) { v.wall = 1, v.money = 0; })},
        {"broken wall, 1999 gold",
         kind::shop,
         "wall",
         with([](Village& v) { v.wall = 2, v.money = 1999; }),
         "Not enough gold to repair the wall!#(2000 Gold required)",
         false,
         {}},
        {"wall standing",
         kind::shop,
         "wall",
         with([](Village& v) { v.wall = 1, v.money = 9000; }),
         "The wall is already constructed",
         false,
         {}},
        {"no wall, 4000 gold", kind::shop, "wall", with([](Village& v) { v.money = 4000; }),
         "Would you like to build a wall for#4000 Gold?", true,
         with([](Village& v) { v.wall = 1, v.money = 0; })},
        {"bow at its best",
         kind::barrack,
         "bow",
         with([](Village& v) { v.arrow = 2, v.money = 9000; }),
         "Bow is already upgraded",
         false,
         {}},
        {"bow, 3000 gold", kind::barrack, "bow", with([](Village& v) { v.money = 3000; }),
         "Would you like to upgrade your bow for#3000 Gold?", true,
         with([](Village& v) { v.arrow = 2, v.money = 0; })},
        {"shield at its best",
         kind::barrack,
         "shield",
         with([](Village& v) { v.shield = 100, v.money = 9000; }),
         "Shield is already upgraded",
         false,
         {}},
        {"shield, 1500 gold", kind::barrack, "shield", with([](Village& v) { v.money = 1500; }),
         "Would you like to upgrade your shield for#1500 Gold?", true,
         with([](Village& v) { v.shield = 100, v.money = 0; })},
        {"5 pitch",
         kind::shop,
         "pitch",
         with([](Village& v) { v.pitch = 5, v.money = 9000; }),
         "No more pitch available to buy",
         false,
         {}},
        {"pitch, 500 gold", kind::shop, "pitch", with([](Village& v) { v.money = 500; }),
         "Would you like to buy 1 unit of pitch for#500 Gold?", true,
         with([](Village& v) { v.pitch = 1, v.money = 0; })},
        {"tower speed, 3999 gold",
         kind::shop,
         "TowerSpeed",
         with([](Village& v) { v.money = 3999; }),
         "Not enough gold to upgrade Tower Speed!#(4000 Gold required)",
         false,
         {}},
        {"tower explosion, 10000 gold", kind::shop, "TowerExplosion",
         with([](Village& v) { v.money = 10000; }),
         "Would you like to upgrade Tower Explosion for#10000 Gold?", true,
         with([](Village& v) { v.TowerLevel = 4, v.money = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogWorld w;
        // The state has to be in place before the dialog opens, because opening already decides
        // whether YES is offered.
        c.given.apply();
        w.open(c.q, c.click);
        w.run(1);
        int centre_lines = 0;
        // Texts at height 210 are the centre lines. They are counted here so that a row with an
        // empty line can demand that none is drawn; such rows still offer YES.
        for (const eng::DrawCmd* t : w.world.texts()) {
            if (t->y != 210) continue;
            ++centre_lines;
            EXPECT_DOUBLE_EQ(t->xscale, 1.1);
        }
        if (std::string(c.line).empty()) {
            EXPECT_EQ(centre_lines, 0);
        } else {
            EXPECT_TRUE(w.shows(c.line));
        }
        // Stops the row's test when YES is missing, since the tap below needs the object. Rows
        // that refuse the purchase end here, with their after column unused.
        ASSERT_EQ(w.has<obj_yes>(), c.yes);
        if (!c.yes) continue;
        w.tap(w.first<obj_yes>());
        w.run(3);
        EXPECT_EQ(Village::now(), c.after);
        // A purchase plays the coin sound four times, starts the upload and clears the question,
        // whatever was bought.
        EXPECT_EQ(w.plays(snd_coins), 4);
        EXPECT_TRUE(w.has<obj_send_and_save>());
        EXPECT_EQ(gs().q, "");
        EXPECT_EQ(gs().click, "");
    }
}

// A full village shows the hint pointer; the new house takes it away and has the status panel count again.
TEST(Purchase, HouseSendsThePointerAwayAndRecountsThePanel) {
    // Five houses are full with 500 people, which brings up the hint pointer once the panel has
    // counted. The sixth house raises the room to 600.
    DialogWorld w;
    gs().house = 5, gs().money = 3000, gs().population = 500;
    obj_txt* panel = w.game().create<obj_txt>(0, 0);
    w.run(obj_txt::kCapFrames + 1);
    ASSERT_TRUE(w.has<obj_training>());
    w.open(kind::shop, "house");
    w.tap(w.first<obj_yes>());
    w.run(3);  // YES acts in the frame after its release
    EXPECT_EQ(gs().house, 6);
    EXPECT_FALSE(w.has<obj_training>());
    // The purchase sets the panel's timer to 1 instead of counting on the spot, so maxPopulation
    // is right only after the next frame. The pointer must then stay away, as 500 people no longer
    // fill the village.
    EXPECT_EQ(panel->timer(1), 1);
    w.run(1);
    EXPECT_EQ(panel->maxPopulation, 600);
    EXPECT_FALSE(w.has<obj_training>());
}

// With 24 houses and 100 gold both refusals hold at once, and both lines are drawn. The
// explanation is chosen again on each draw: going to 12 houses under the open dialog switches it
// to the 200 band a frame later.
TEST(Purchase, HouseTextsFollowTheBandsAndTheMaximumShowsOverTheLine) {
    DialogWorld w;
    gs().house = 24;
    gs().money = 100;
    w.open(kind::shop, "house");
    w.run(1);
    EXPECT_TRUE(w.shows(">> HOUSE <<"));
    EXPECT_TRUE(w.world.shows_text_containing("up to 250 Villagers, this action cost 300,000 Gold."));
    EXPECT_TRUE(w.shows("Not enough Gold!"));
    EXPECT_TRUE(w.shows("Maximum house reached in the village"));
    gs().house = 12;
    w.run(1);
    EXPECT_TRUE(w.world.shows_text_containing("up to 200 Villagers"));
}

TEST(Purchase, LineAndYesFollowTheStateEveryFrame) {
    DialogWorld w;
    gs().money = 600;
    w.open(kind::shop, "pitch");
    ASSERT_TRUE(w.has<obj_yes>());
    // The gold drops below the 500 for pitch while the dialog is open. YES has to vanish with it,
    // or the player could still confirm a purchase that can no longer be paid.
    gs().money = 400;
    w.run(1);
    EXPECT_TRUE(w.shows("Not enough gold to buy Pitch!#(500 Gold required)"));
    EXPECT_FALSE(w.has<obj_yes>());
}

// At 499, one short of the price, no step of the picker could succeed, so it is left out along
// with YES.
TEST(Purchase, HiringWithoutThePriceOffersNeitherYesNorPicker) {
    DialogWorld w;
    gs().money = 499;
    w.open(kind::barrack, "hirespearman");
    EXPECT_FALSE(w.has<obj_yes>());
    EXPECT_FALSE(w.has<obj_plus_minus>());
    w.run(1);
    EXPECT_TRUE(w.shows("Not enough gold to recruit a spearman!#(500 Gold required)"));
}

// The picker starts at 0 and YES can be pressed at once. Gold, spearmen and villagers stay as they
// were, but the coin sounds and the upload come as with a real purchase.
TEST(Purchase, HiringNobodyStillUploadsAndChangesNothing) {
    DialogWorld w;
    gs().money = 2000;
    w.open(kind::barrack, "hirespearman");
    w.tap(w.first<obj_yes>());
    w.run(3);
    EXPECT_EQ(gs().money, 2000);
    EXPECT_EQ(gs().recruit_spearman, 10);
    EXPECT_EQ(gs().population, 100);
    EXPECT_EQ(w.plays(snd_coins), 4);
    EXPECT_TRUE(w.has<obj_send_and_save>());
}

// question_exist outlives the dialog: it stays 1 after the purchase is done and falls to 0 only
// when the server has answered, not after a number of frames.
TEST(Purchase, TheLockStaysUpUntilTheUploadIsAcknowledged) {
    DialogWorld w;
    gs().money = 5000;
    w.open(kind::shop, "TowerRange");
    w.tap(w.first<obj_yes>());
    w.run(3);
    EXPECT_EQ(gs().TowerLevel, 2);
    EXPECT_EQ(gs().question_exist, 1);
    const eng::FakeRequest* up = w.http.last_to("Player/sendVillage1Info.php");
    ASSERT_NE(up, nullptr);
    // The upload must carry the gold after payment: 5000 less 2000 for the tower range.
    EXPECT_EQ(up->field("gold"), "3000");
    w.run(5);
    EXPECT_EQ(gs().question_exist, 1);
    w.http.answer(up->handle, R"({"resp":"OK"})");
    w.run(2);
    EXPECT_EQ(gs().question_exist, 0);
}

// The price grows with the villages owned: 5000 with one (6000 falls to 1000) and 20000 with two.
// Both times 200 people and 20 spearmen leave as well, so 300 becomes 100 and 25 becomes 5.
TEST(Purchase, ColonisationPaysTheVillageAndNotesTheFreeVillage) {
    struct Case {
        int villages;
        long long money, money_after;
    };
    for (const Case& c : {Case{1, 6000, 1000}, Case{2, 20000, 0}}) {
        SCOPED_TRACE(c.villages);
        DialogWorld w;
        GameState& s = gs();
        s.lvl = 26, s.villages = c.villages, s.money = c.money, s.population = 300, s.recruit_spearman = 25;
        w.open(kind::newvillage);
        w.run(1);
        // The text must quote the same colony_price that the payment below is checked against
        // through the row's figures.
        EXPECT_TRUE(w.world.shows_text_containing("*" + std::to_string(colony_price(c.villages)) + " Gold."));
        w.tap(w.first<obj_yes>());
        w.run(3);
        EXPECT_EQ(s.money, c.money_after);
        EXPECT_EQ(s.population, 100);
        EXPECT_EQ(s.recruit_spearman, 5);
        EXPECT_EQ(s.FreeVillage, 1);
        // The free village is written to the settings as well as to the game state.
        EXPECT_EQ(w.setting("FreeVillage"), "1");
        ASSERT_EQ(w.messages.size(), 1u);
        EXPECT_EQ(w.messages[0].first,
                  "Exellent my Lord! We have a free village to colonise... Go to Global Map and click on a "
                  "Neutral Village to send our troops");
        EXPECT_EQ(w.messages[0].second, 0) << "the message comes before the sound";
        EXPECT_EQ(w.plays(snd_victory), 1);
        // Colonising has its own victory sound in place of the four coins of the other purchases.
        EXPECT_EQ(w.plays(snd_coins), 0);
        EXPECT_TRUE(w.has<obj_send_and_save>());
        EXPECT_EQ(s.q, "");
    }
}

// Loads the real content first and then feeds the parsers broken input. Errors have the form file,
// line, reason, and the text is compared in full.
TEST(DialogContent, TheGamesFilesLoadAndBrokenOnesAreRefusedWithTheirLine) {
    std::string error;
    ASSERT_TRUE(load_dialog_content(KV_CONTENT_DIR, &error)) << error;
    EXPECT_EQ(txt(Txt::pause_label), "Pause");
    EXPECT_EQ(price(Price::house_price_2), 30000);
    // Inserted values are taken as they are, braces and all.
    EXPECT_EQ(txt(Txt::throwout_explanation, {"{1}"}),
              "My Lord, are you sure you want to remove#'{1}' from our Alliance?");

    struct Case {
        const char* text;
        const char* error;
    };
    const Case broken[] = {
        {"pause_label = Pause\n", "t.txt:1: the text must stand in double quotes"},
        {"# only a comment\nno_such_key = \"x\"\n", "t.txt:2: unknown key 'no_such_key'"},
        {"pause_label = \"a\"\npause_label = \"b\"\n", "t.txt:2: key 'pause_label' given twice"},
        {"pause_label \"Pause\"\n", "t.txt:1: expected KEY = VALUE"},
        {"pause_label = \"Pause\"\n", "t.txt:1: key 'join_title' is missing"},
    };
    for (const Case& c : broken) {
        EXPECT_FALSE(parse_dialog_texts(c.text, "t.txt", &error));
        EXPECT_EQ(error, c.error);
    }
    // The whole value has to be a number; the leading 5 of "5x" is not accepted on its own.
    EXPECT_FALSE(parse_prices("pitch = 5x\n", "p.txt", &error));
    EXPECT_EQ(error, "p.txt:1: '5x' is not a whole number");
    EXPECT_FALSE(load_dialog_content("/nonexistent", &error));
    EXPECT_EQ(error, "/nonexistent/dialog_texts.txt:0: cannot be read");
    // What was loaded stays in use.
    EXPECT_EQ(txt(Txt::pause_label), "Pause");
    // The refused inputs offered "a" for pause_label and "5x" for pitch, so a parser that stored
    // values before it had checked the whole text would be caught by these two lines.
    EXPECT_EQ(price(Price::pitch), 500);
}

}  // namespace
