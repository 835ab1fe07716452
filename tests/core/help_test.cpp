// The help screen: the page requests and their retries, the page buttons at both ends, the help button's
// lock and the suggestion's prompt, cut, post and thanks.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/obj_info.hpp"
#include "core/obj_next_page.hpp"
#include "core/obj_question_suggestion.hpp"
#include "core/obj_rules.hpp"
#include "core/rm_help.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "tests/support/game_world.hpp"

namespace {

using kv::gs;
using kv::obj_info;

struct HelpWorld : kvtest::GameWorld {
    eng::FakeDialogs dialogs;
    HelpWorld() {
        wire(dialogs);
        add_bare_rooms({"rm_0"});
        // The help room is added after rm_0 and before the start, so the world begins on the first
        // screen and a test enters help by a real room change.
        kv::add_help_room(game());
        start();
        gs().PlayerId = "5KV20240101000000";
        gs().name = "Aldric";
    }
    void enter() {
        game().room_goto(game().room_id(kv::kHelpRoom));
        run(2);
    }
    obj_info* info() { return game().first<obj_info>(); }
    int page_requests() const { return http.count_to("getPage.php"); }
    std::string last_page_asked() const { return http.last_to("getPage.php")->field("pageId"); }
    // Answers the latest request, and the extra frame lets the screen receive the reply. A test
    // that needs an older request answered has to keep its handle, as the one on late replies
    // does.
    void answer_page(const std::string& text) {
        http.answer(http.last_to("getPage.php")->handle, text);
        run(1);
    }
    bool next_button() { return kv::any_next_page(); }
    bool previous_button() { return game().exists<kv::obj_previous_page>(); }
    // The button's place is worked out from the room's right and bottom edges, so the tap follows
    // the layout. The frames after it cover press and release and leave time for the new page to
    // be requested.
    void tap_next() {
        world.tap(game().room_width() - kv::obj_next_page::kMargin,
                  game().room_height() - kv::obj_next_page::kRise);
        run(4);
    }
    void tap_previous() {
        world.tap(kv::obj_next_page::kMargin, game().room_height() - kv::obj_next_page::kRise);
        run(4);
    }
};

TEST(HelpPages, OnePageOnlyLeavesNoPageButtons) {
    HelpWorld w;
    w.enter();
    EXPECT_EQ(w.page_requests(), 1);
    EXPECT_TRUE(w.world.shows_text(kv::kWaitForPage));
    // A reply is the page's text, a bar and the number of pages. With 1 page there is nowhere to
    // go in either direction, so neither button is made.
    w.answer_page("The rules#of the game|1");
    EXPECT_FALSE(w.next_button());
    EXPECT_FALSE(w.previous_button());
    EXPECT_TRUE(w.world.shows_text("The rules#of the game"));
    EXPECT_TRUE(w.world.shows_text("1/1"));
    EXPECT_TRUE(w.world.shows_text("For Questions or Suggestions, click here!"));
    // Ready: no more asking.
    w.run(obj_info::kRetryFrames * 3);
    EXPECT_EQ(w.page_requests(), 1);
}

TEST(HelpPages, NextAndPreviousStopAtTheEnds) {
    HelpWorld w;
    w.enter();
    w.answer_page("one|3");
    EXPECT_TRUE(w.next_button());
    EXPECT_FALSE(w.previous_button());

    // The page number moves at once and the request goes out for it; until the reply comes the
    // screen shows the connection text in place of the old page.
    w.tap_next();
    EXPECT_EQ(w.last_page_asked(), "2");
    EXPECT_TRUE(w.world.shows_text(kv::kCheckConnection));
    w.answer_page("two|3");
    EXPECT_TRUE(w.previous_button());
    EXPECT_TRUE(w.world.shows_text("2/3"));

    // Two quick taps on the next-to-last page end on the last one.
    w.tap_next();
    // The first tap goes from 2 to 3 and the second must change nothing, even though page 3 has
    // not arrived yet. Without that stop the screen would ask for a page 4 that does not exist.
    w.tap_next();
    EXPECT_EQ(w.info()->pageid, 3);
    EXPECT_EQ(w.last_page_asked(), "3");
    w.answer_page("three|3");
    EXPECT_FALSE(w.next_button());
    EXPECT_TRUE(w.world.shows_text("3/3"));

    w.tap_previous();
    w.answer_page("two|3");
    EXPECT_TRUE(w.next_button());
    w.tap_previous();
    // The same stop at the other end: from page 2 the first tap reaches 1 and the second must not
    // reach 0.
    w.tap_previous();
    EXPECT_EQ(w.info()->pageid, 1);
    w.answer_page("one|3");
    EXPECT_FALSE(w.previous_button());
    EXPECT_TRUE(w.world.shows_text("1/3"));
}

TEST(HelpPages, WithoutAPageItKeepsAskingOnceASecond) {
    struct Case {
        const char* reply;
        bool failed;
    };
    // None of these counts as a page: an error text, an empty reply, a refusal, a page count that
    // is not a number, and a request that fails outright. The last case has an empty reply too, so
    // failed tells it from the second.
    for (Case c : {Case{"IOException", false}, Case{"", false}, Case{"NOK", false}, Case{"text|many", false},
                   Case{"", true}}) {
        HelpWorld w;
        w.enter();
        if (c.failed)
            w.http.fail(w.http.last_to("getPage.php")->handle);
        else
            w.answer_page(c.reply);
        w.run(obj_info::kRetryFrames);
        EXPECT_EQ(w.page_requests(), 2) << c.reply;
        EXPECT_TRUE(w.world.shows_text(kv::kCheckConnection)) << c.reply;
        // A good reply to the retry must still be accepted, so the earlier failures leave no
        // lasting state.
        w.answer_page("back|1");
        EXPECT_TRUE(w.world.shows_text("back")) << c.reply;
    }
}

TEST(HelpPages, OnlyTheLatestRequestsReplyCounts) {
    HelpWorld w;
    w.enter();
    // The handle is kept because the retry makes a newer request the latest one. The old reply is
    // well formed and is still dropped, so that a slow answer cannot replace the page asked for
    // last.
    int first = w.http.last_to("getPage.php")->handle;
    w.run(obj_info::kRetryFrames);
    ASSERT_EQ(w.page_requests(), 2);
    w.http.answer(first, "old|2");
    w.run(1);
    EXPECT_FALSE(w.world.shows_text("old"));
    w.answer_page("new|2");
    EXPECT_TRUE(w.world.shows_text("new"));
}

TEST(HelpPages, EscapeLeavesForTheFirstScreen) {
    HelpWorld w;
    w.enter();
    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_EQ(w.game().room(), w.game().room_id("rm_0"));
}

TEST(HelpButton, PingsAndOpensTheHelpScreenOnlyWithoutALock) {
    HelpWorld w;
    // The button needs level 7 in the main village, or it would remove itself and both taps would
    // meet nothing.
    gs().lvl = 7;
    w.game().create<kv::obj_rules>(600, 150);
    // With the lock up the tap must neither send the ping nor change the room; the same tap after
    // the release does both.
    gs().question_exist = 1;
    w.world.tap(600, 150);
    w.run(3);
    EXPECT_EQ(w.http.count_to("pBlackbox.php"), 0);
    EXPECT_NE(w.game().room(), w.game().room_id(kv::kHelpRoom));
    gs().question_exist = 0;
    w.world.tap(600, 150);
    w.run(3);
    ASSERT_EQ(w.http.count_to("pBlackbox.php"), 1);
    EXPECT_EQ(w.http.last_to("pBlackbox.php")->field("info"), "1");
    EXPECT_EQ(w.game().room(), w.game().room_id(kv::kHelpRoom));
}

TEST(HelpButton, StandsFromLevelSevenInTheMainVillageAndAlwaysInAColony) {
    struct Case {
        const char* village;
        int lvl;
        bool stands;
    };
    // An empty village name means the main village, where 6 and 7 sit on either side of the limit.
    // A named one is a colony, where even level 0 keeps the button.
    for (Case c : {Case{"", 6, false}, Case{"", 7, true}, Case{"3", 0, true}}) {
        HelpWorld w;
        gs().village = c.village;
        gs().lvl = c.lvl;
        w.game().create<kv::obj_rules>(600, 150);
        // No frame runs between creation and this check, so the button decides during its creation
        // whether it stays.
        EXPECT_EQ(w.game().exists<kv::obj_rules>(), c.stands) << c.village << c.lvl;
    }
}

struct Suggestion : ::testing::Test {
    HelpWorld w;
    void SetUp() override { w.enter(); }
    // The answer is queued before the tap because the prompt takes it when it opens; the frames
    // that follow cover the tap, the prompt and the post.
    void type(const std::string& text) {
        w.dialogs.answer(text);
        w.world.tap(kv::HelpPlaces::kSuggestionX, kv::HelpPlaces::kSuggestionY);
        w.run(4);
    }
    int posts() const { return w.http.count_to("sendQuestion.php"); }
};

TEST_F(Suggestion, IsCutTo200CharactersAndThankedOnceTheServerHasIt) {
    type(std::string(250, 'a'));
    ASSERT_EQ(posts(), 1);
    const eng::FakeRequest* r = w.http.last_to("sendQuestion.php");
    EXPECT_EQ(r->field("text"), std::string(200, 'a'));
    EXPECT_EQ(r->field("pid"), "5KV20240101000000");
    EXPECT_EQ(r->field("name"), "Aldric");
    // Sending alone brings no thanks. The message waits for the server's OK, so a lost post is
    // never reported as received.
    EXPECT_TRUE(w.dialogs.texts(eng::DialogKind::Message).empty());
    w.http.answer(r->handle, "{\"resp\":\"OK\"}");
    w.run(1);
    EXPECT_EQ(w.dialogs.texts(eng::DialogKind::Message),
              std::vector<std::string>{"Message Sent Successfully, thank you!"});
}

TEST_F(Suggestion, AFailedOrRefusedPostAsksToCheckTheConnection) {
    type("Where is the map?");
    w.http.fail(w.http.last_to("sendQuestion.php")->handle);
    w.run(1);
    // Typing again after the failure shows that the failed post does not block the next one. The
    // refusal in the second reply leads to the same message as the lost connection.
    type("Where is the map?");
    w.http.answer(w.http.last_to("sendQuestion.php")->handle, "{\"resp\":\"NOK\"}");
    w.run(1);
    EXPECT_EQ(w.dialogs.texts(eng::DialogKind::Message),
              (std::vector<std::string>{kv::kCheckConnection, kv::kCheckConnection}));
}

TEST_F(Suggestion, OneCharacterWaitsForTheNextTextAndMultiByteTextIsNotCutInTwo) {
    type("x");
    // One character is too short to send, and waiting does not change that. The next text is
    // posted without this "x" in front of it.
    w.run(30);
    EXPECT_EQ(posts(), 0);
    // 199 letters and a two-byte one: cut after the two-byte letter, whole.
    type(std::string(199, 'b') + "\xC3\xA9" + "cd");
    ASSERT_EQ(posts(), 1);
    // The result is 200 characters but 201 bytes, as the last letter takes two. A cut at 200 bytes
    // would leave half of it and send broken text.
    EXPECT_EQ(w.http.last_to("sendQuestion.php")->field("text"), std::string(199, 'b') + "\xC3\xA9");
    // A cancelled prompt sends nothing.
    w.dialogs.cancel_next();
    w.world.tap(kv::HelpPlaces::kSuggestionX, kv::HelpPlaces::kSuggestionY);
    w.run(20);
    // The count is still 1, the post from before, so the cancelled prompt neither sent an empty
    // text nor repeated the last one.
    EXPECT_EQ(posts(), 1);
}

}  // namespace
