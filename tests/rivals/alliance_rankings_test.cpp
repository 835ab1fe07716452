// The alliance rankings with their wars table and way back, and the alliance board with its button.
#include <gtest/gtest.h>

#include <string>

#include "rivals/alliance_lists.hpp"
#include "rivals/obj_alliance_new_msg.hpp"
#include "rivals/obj_get_alliance_msg.hpp"
#include "rivals/obj_get_wars.hpp"
#include "rivals/obj_military_alliance.hpp"
#include "rivals/obj_send_alliance_msg.hpp"
#include "rivals/obj_strongest_alliance.hpp"
#include "rivals_world.hpp"

namespace {

using namespace kv;
using rtest::RivalsWorld;

// Checks the texts behind the alliance rankings and the alliance board, then the screens
// themselves. The first tests read wars and rankings from plain text; the screen tests enter a
// room, answer its requests, run frames and look at what is drawn or sent. The rankings repeat
// their request until a usable answer comes, the wars table is asked for once, and the board goes
// on polling. The board's button stands in the main room and opens only after the count of new
// messages has come.
TEST(WarRows, TimeLeftGoldAndTheWinner) {
    // Hours and minutes come from dividing by 60, with no leading zero: 125 gives 2 and 5. Both
    // parts are cut toward zero, so -90 gives -1 and -30, each with its own sign. Text that is no
    // number is shown as it came.
    const std::pair<const char*, const char*> minutes[] = {
        {"125", "2:5"}, {"60", "1:0"}, {"0", "0:0"}, {"-90", "-1:-30"}, {"x", "x"}};
    for (const auto& [m, shown] : minutes) EXPECT_EQ(war_time_left(m), shown) << m;
    // Thousands are cut, not rounded: 1500 shows as 1 K and 999 as 0 K.
    const std::pair<const char*, const char*> gold[] = {{"200000", "200 K"}, {"1500", "1 K"}, {"999", "0 K"}};
    for (const auto& [g, shown] : gold) EXPECT_EQ(war_gold(g), shown) << g;

    auto rows =
        read_wars("finished|Blue|5|Red|5|2024-03-07 09:00|0|200000~pending|A|1|B|0|d|480|200000~short|x");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].filled);
    EXPECT_EQ(rows[0].gold, "200 K");
    // The attacker needs the higher score, and 5 against 5 is not enough. The status plays no
    // part: the pending war, 1 against 0, counts as won.
    EXPECT_FALSE(attacker_won(rows[0])) << "a tie goes to the defender";
    EXPECT_EQ(rows[1].time_left, "8:0");
    EXPECT_TRUE(attacker_won(rows[1]));
    EXPECT_FALSE(rows[2].filled);
    // The split gives one record more than there are ~ marks, so empty text still gives one.
    EXPECT_EQ(read_wars("").size(), 1u);
    EXPECT_EQ(read_wars("a~").size(), 2u);
}

TEST(AllianceRankingRows, PlainNamesAndColourWords) {
    EXPECT_EQ(read_alliance_ranking("1-Blue-9-blue|2-Red-8-red").size(), 1u)
        << "text after the last | is none";
    // Here | ends a record instead of parting two. The empty record between the double bars is
    // skipped, while a row without its fourth field stays and has an empty tag.
    auto rows = read_alliance_ranking("1-Blue-900-blue|2-Red-800-red||3-Gr#een-1|");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Blue");
    EXPECT_EQ(rows[2].name, "Gr#een");
    EXPECT_EQ(rows[2].tag, "");
    EXPECT_EQ(alliance_tag_colour("orange"), eng::make_colour(255, 160, 64));
    EXPECT_FALSE(alliance_tag_colour("Blue").has_value());
    EXPECT_TRUE(read_alliance_ranking("word").empty());
}

TEST(AllianceRankingsScreen, BothRankingsAskUntilAnswerAndDrawInTheirColours) {
    RivalsWorld w;
    w.enter(kAllianceRankingRoom);
    const eng::FakeRequest* worth = w.http.last_to("getAllianceEmpirePts.php");
    ASSERT_NE(worth, nullptr);
    EXPECT_EQ(worth->field("playerid"), gs().PlayerId);
    EXPECT_EQ(worth->field("no_lines"), "5");
    EXPECT_EQ(w.http.count_to("getAllianceMilitaryPts.php"), 1);
    EXPECT_TRUE(w.world.shows_text("Please wait for the highscores to load..."));

    // A failed reply changes the text and leads to a second request within 150 frames.
    w.answer("getAllianceEmpirePts.php", "IOException");
    w.run(2);
    EXPECT_TRUE(w.world.shows_text("Please check your internet connection..."));
    w.run(150);
    EXPECT_EQ(w.http.count_to("getAllianceEmpirePts.php"), 2);
    w.answer("getAllianceEmpirePts.php", "1-Red-900-red|2-Blue-800-blue|3-Odd-700-mauve|");
    w.answer("getAllianceMilitaryPts.php", "1-Green-50-green|");
    w.run(2);
    const eng::DrawCmd* red = w.text("Red");
    const eng::DrawCmd* odd = w.text("Odd");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(red->colour, eng::make_colour(255, 0, 0));
    EXPECT_EQ(odd->colour, eng::make_colour(0, 0, 255)) << "an unknown tag keeps the row above's colour";
    EXPECT_TRUE(w.world.shows_text("Net Worth Points"));
    EXPECT_TRUE(w.world.shows_text("Military Points"));
    w.run(400);
    EXPECT_EQ(w.http.count_to("getAllianceEmpirePts.php"), 2) << "no more asking once answered";
}

TEST(AllianceRankingsScreen, TheWarsTableIsAskedOnceAndShowsSixRowsAtMost) {
    RivalsWorld w;
    w.enter(kAllianceRankingRoom);
    const eng::FakeRequest* wars = w.http.last_to("getWars.php");
    ASSERT_NE(wars, nullptr);
    // With position 0, rfind can match only at the very start, so this says that the body has no
    // field ahead of the hash.
    EXPECT_EQ(wars->body.rfind("&hash=", 0), 0u) << wars->body;
    std::string reply;
    // Seven records, A0 to A6, are one more than the table shows. The ~ goes before each but the
    // first, since one at the end would add a record.
    for (int i = 0; i < 7; ++i)
        reply += std::string(i ? "~" : "") + "running|A" + std::to_string(i) +
                 "|3|B|1|2024-03-07 09:00|125|200000";
    w.answer("getWars.php", reply);
    w.run(3);
    EXPECT_TRUE(w.world.shows_text("A5"));
    EXPECT_FALSE(w.world.shows_text("A6"));
    EXPECT_TRUE(w.world.shows_text("2:5"));
    // A running war is drawn in dark red and has no winner's mark; the finished one further down
    // is black and has one.
    EXPECT_EQ(w.text("A0")->colour, eng::make_colour(128, 0, 0));
    EXPECT_TRUE(w.world.sprites("spr_juste").empty());
    w.run(300);
    EXPECT_EQ(w.http.count_to("getWars.php"), 1);

    RivalsWorld f;
    f.enter(kAllianceRankingRoom);
    f.answer("getWars.php", "finished|Blue|9|Red|4|2024-03-07 09:00|0|200000");
    f.run(3);
    auto marks = f.world.sprites("spr_juste");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_LT(marks[0]->x, f.text("Blue")->x) << "beside the attacker, who scored more";
    EXPECT_EQ(f.text("Blue")->colour, eng::make_colour(0, 0, 0));
}

TEST(AllianceRankingsScreen, ItsBackButtonEscapeAndBackLeadToTheMainPage) {
    // Way 0 taps the button, 1 presses Escape and 2 Backspace. Each way gets its own world,
    // because the one before has left the room.
    for (int way = 0; way < 3; ++way) {
        RivalsWorld w;
        w.enter(kAllianceRankingRoom);
        if (way == 0)
            w.world.tap(320, 440);
        else
            w.world.key(way == 1 ? eng::Key::Escape : eng::Key::Backspace);
        w.run(3);
        EXPECT_TRUE(w.in(kMainRoom)) << way;
    }
}

TEST(AllianceBoardButton, OpensOnceTheCountHasComeWhateverItIs) {
    struct Case {
        const char* reply;
        int frame;
        bool badge, opens;
    };
    // Frame 2 is the waiting state, which a failed reply keeps. The counts 0 and 5 give frame 0,
    // the 5 with a badge, and -1 gives frame 1; with any of the three the button opens.
    const Case cases[] = {{"0", 0, false, true},
                          {"-1", 1, false, true},
                          {"5", 0, true, true},
                          {"IOException", 2, false, false}};
    for (const Case& c : cases) {
        RivalsWorld w;
        w.enter(kMainRoom);
        gs().lvl = 12;
        obj_alliance_new_msg* b = w.game().create<obj_alliance_new_msg>(40, 90);
        w.run(1);
        EXPECT_EQ(int(b->image_index), 2);
        w.world.tap(b->x, b->y);
        w.run(3);
        EXPECT_TRUE(w.in(kMainRoom)) << "not before the count";
        w.answer("checkAllianceNewMessages.php", c.reply);
        w.run(2);
        EXPECT_EQ(int(b->image_index), c.frame) << c.reply;
        EXPECT_EQ(w.world.shows_text("5"), c.badge) << c.reply;
        w.world.tap(b->x, b->y);
        w.run(3);
        EXPECT_EQ(w.in(kAllianceBoardRoom), c.opens) << c.reply;
    }
    // At level 11, one below the level used above, the button is gone after its first frame.
    RivalsWorld w;
    w.enter(kMainRoom);
    gs().lvl = 11;
    w.game().create<obj_alliance_new_msg>(40, 90);
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_alliance_new_msg>());
}

TEST(AllianceBoard, PollsEvery120FramesShowsSendersAndSends) {
    RivalsWorld w;
    w.enter(kAllianceBoardRoom);
    EXPECT_EQ(w.http.count_to("getAllianceMessages.php"), 1);
    w.answer("getAllianceMessages.php", "0");
    w.run(2);
    EXPECT_TRUE(w.world.shows_text("No Messages Available yet!"));
    w.run(120);
    EXPECT_EQ(w.http.count_to("getAllianceMessages.php"), 2);
    // Fields are parted by |~| and records by ~|~. A first field of 1 puts the sender before the
    // time, while 0 marks the player's own message.
    w.answer("getAllianceMessages.php", "1|~|Ann|~|hello all|~|09:00~|~0|~|Aldren|~|hi Ann|~|09:01");
    w.run(2);
    EXPECT_TRUE(w.world.shows_text("Ann: 09:00"));
    EXPECT_TRUE(w.world.shows_text("09:01")) << "the own record shows no name";
    EXPECT_TRUE(w.world.shows_text("click here to send a new message:"));

    // An empty answer to the text prompt must send nothing.
    w.dialogs.answer("");
    w.world.tap(580, 440);
    w.run(3);
    EXPECT_EQ(w.http.count_to("sendAllianceMessage.php"), 0);
    // The & has to be encoded in the request body, or it would end the field and cut the message
    // after RP3.
    w.dialogs.answer("meet at RP3 & hold");
    w.world.tap(580, 440);
    w.run(3);
    const eng::FakeRequest* sent = w.http.last_to("sendAllianceMessage.php");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("sender_id"), gs().PlayerId);
    EXPECT_EQ(sent->field("text_msg"), "meet at RP3 & hold");
    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_TRUE(w.in(kMainRoom));
}

}  // namespace
