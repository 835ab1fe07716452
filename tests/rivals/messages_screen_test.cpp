// The inbox button, the conversation list, one conversation with its drag and poll, and the send button,
// in the conversation and in the map's details of another player's village.
#include <gtest/gtest.h>

#include <string>

#include "core/dialog_kinds.hpp"
#include "core/obj_q.hpp"
#include "rivals/obj_get_messages.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_message_history.hpp"
#include "rivals/obj_pl_conv.hpp"
#include "rivals/obj_recent_conv.hpp"
#include "rivals/obj_send_spy.hpp"
#include "rivals_world.hpp"

namespace {

using namespace kv;
using rtest::RivalsWorld;

// Even records are own messages and odd ones are received, though the sender field is Brynja in
// both. The minute in the caption repeats after ten records, so a caption picks out one record
// only in short conversations.
std::string conversation(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += "~|~";
        s += std::string(i % 2 ? "1" : "0") + "|~|Brynja|~|message " + std::to_string(i) +
             "|~|2024-03-07 09:0" + std::to_string(i % 10);
    }
    return s;
}

// The conversation with Brynja opened from its row, its first poll answered.
obj_get_messages* open_conversation(RivalsWorld& w, const std::string& reply) {
    // The order matters: the list has to be answered before there is a row to tap, and the tap has
    // to create the view before its first poll can be answered. The result is null when no row
    // appeared, so callers assert on it before going on.
    w.enter(kMessagesRoom);
    w.answer("getRecentConversations.php", "B7|~|Brynja|~|hello");
    w.run(3);
    // The list reply held a single record, so the first row is the one for B7.
    obj_pl_conv* row = w.game().first<obj_pl_conv>();
    if (!row) return nullptr;
    w.world.tap(row->x, row->y);
    w.run(3);
    w.answer("getPlayerMessages67.php", reply);
    w.run(2);
    return w.game().first<obj_get_messages>();
}

// Level 9 opens the button, and so does a village that is set, even at level 0. A locked button
// removes itself within its first frame and sends no request.
TEST(InboxButton, ItsLevelLockAsksOnceAndWearsTheCount) {
    struct Case {
        const char* village;
        int lvl;
        bool stands;
    };
    const Case cases[] = {{"", 8, false}, {"", 9, true}, {"2", 0, true}};
    for (const Case& c : cases) {
        RivalsWorld w;
        gs().village = c.village;
        gs().lvl = c.lvl;
        w.game().create<obj_message_history>(600, 90);
        w.run(1);
        EXPECT_EQ(w.game().exists<obj_message_history>(), c.stands) << c.village << c.lvl;
        EXPECT_EQ(w.http.count_to("checkNewMessages.php"), c.stands ? 1 : 0) << c.village << c.lvl;
    }

    // The second half keeps the level above the lock and varies only the answer. The text "3" is
    // looked for after each reply, so the refused ones also show that no badge is left with that
    // number.
    const std::pair<const char*, bool> counts[] = {{"3", true}, {"0", false}, {"", false}, {"-1", false}};
    for (const auto& [reply, badge] : counts) {
        RivalsWorld w;
        gs().lvl = 10;
        w.game().create<obj_message_history>(600, 90);
        w.run(1);
        const eng::FakeRequest* asked = w.http.last_to("checkNewMessages.php");
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->field("pid"), gs().PlayerId);
        EXPECT_EQ(asked->field("realm"), "1");
        w.answer("checkNewMessages.php", reply);
        // A long run, so that a button that repeated its request would be caught by the count
        // below.
        w.run(200);
        EXPECT_EQ(w.world.shows_text("3"), badge) << reply;
        EXPECT_EQ(w.http.count_to("checkNewMessages.php"), 1) << "asks once";
    }
}

TEST(InboxButton, ItsReleaseOpensTheMessagesScreenOnlyWhileNoDialogStands) {
    RivalsWorld w;
    gs().lvl = 10;
    w.game().create<obj_message_history>(600, 90);
    w.run(1);
    // question_exist is the lock held while a dialog stands. A tap under it is dropped rather than
    // kept for later: clearing the lock opens nothing until the second tap.
    gs().question_exist = 1;
    w.world.tap(600, 90);
    w.run(2);
    EXPECT_TRUE(w.in(kMainRoom));
    gs().question_exist = 0;
    w.world.tap(600, 90);
    w.run(2);
    EXPECT_TRUE(w.in(kMessagesRoom));
    const eng::FakeRequest* ping = w.http.last_to("pBlackbox.php");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->field("inbox"), "1");
    EXPECT_EQ(ping->field("pranking"), "0");
    // Two taps but one click sound, so the refused tap is silent as well.
    EXPECT_EQ(w.plays(snd_click), 1);
}

TEST(ConversationList, TwelveRecordsMakeTenRowsAndAFailureIsNotAskedAgain) {
    RivalsWorld w;
    w.enter(kMessagesRoom);
    EXPECT_TRUE(w.world.shows_text(obj_recent_conv::kLoadingText));
    std::string reply;
    // Each id ends in a newline, which the reader has to strip to give "P3". Each last message
    // repeats its own letter, so the text of record 9, forty times 'j' and the dots, cannot be
    // mistaken for that of another row.
    for (int i = 0; i < 12; ++i)
        reply += (i ? "~|~" : "") + std::string("P") + std::to_string(i) + "\n|~|N" + std::to_string(i) +
                 "|~|" + std::string(60, 'a' + i);
    w.answer("getRecentConversations.php", reply);
    w.run(3);
    auto rows = w.game().all<obj_pl_conv>();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[3]->pid, "P3");
    EXPECT_EQ(rows[3]->pname, "N3");
    EXPECT_TRUE(w.world.shows_text("N9"));
    EXPECT_FALSE(w.world.shows_text("N10"));
    EXPECT_TRUE(w.world.shows_text(std::string(40, 'a' + 9) + "..."));
    EXPECT_TRUE(w.world.shows_text("Last message from this player"));

    // A failed request leaves its notice on the screen, and the list does not retry in 300 frames.
    // The conversation view differs here, as it goes on polling after a failure.
    RivalsWorld f;
    f.enter(kMessagesRoom);
    f.answer("getRecentConversations.php", "IOException");
    f.run(300);
    EXPECT_TRUE(f.world.shows_text(obj_recent_conv::kNoConnectionText));
    EXPECT_EQ(f.http.count_to("getRecentConversations.php"), 1);

    RivalsWorld none;
    none.enter(kMessagesRoom);
    // "0" is a good answer with no conversations, so it brings the empty text and not the one for
    // a lost connection.
    none.answer("getRecentConversations.php", "0");
    none.run(3);
    EXPECT_TRUE(none.world.shows_text(obj_recent_conv::kEmptyText));
    EXPECT_FALSE(none.game().exists<obj_pl_conv>());

    // Escape leaves for the main page.
    none.world.key(eng::Key::Escape);
    none.run(2);
    EXPECT_TRUE(none.in(kMainRoom));
}

TEST(Conversation, ARowOpensItsViewWhichPollsAndBringsTheSendButtonIntoSight) {
    RivalsWorld w;
    obj_get_messages* view = open_conversation(w, conversation(4));
    ASSERT_NE(view, nullptr);
    // The list and its rows are gone once the view stands, so no row can be tapped beneath the
    // messages.
    EXPECT_FALSE(w.game().exists<obj_recent_conv>());
    EXPECT_FALSE(w.game().exists<obj_pl_conv>());
    EXPECT_EQ(view->otherPlayerID, "B7");
    const eng::FakeRequest* asked = w.http.last_to("getPlayerMessages67.php");
    EXPECT_EQ(asked->field("otherPid"), "B7");
    EXPECT_EQ(asked->field("pid"), gs().PlayerId);
    obj_message* send = w.game().first<obj_message>();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->recieverID, "B7");
    EXPECT_EQ(send->recieverName, "Brynja");
    EXPECT_EQ(send->y, w.game().room_height() - obj_get_messages::kSendDy);
    EXPECT_TRUE(w.world.shows_text("Click here to send Brynja a new message:"));
    // No record of the reply holds this name, so it cannot have come from the server's messages.
    EXPECT_TRUE(w.world.shows_text("Aldren"));

    // Four records from the top row down; own ones right-aligned in blue, received ones left in green.
    const eng::DrawCmd* first = w.text("message 0");
    const eng::DrawCmd* second = w.text("message 1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Rows are 40 pixels apart from 40 down, so record 1 stands at 80, and its caption 8 pixels
    // above its text.
    EXPECT_EQ(first->y, 40);
    EXPECT_EQ(second->y, 80);
    EXPECT_EQ(first->halign, eng::HAlign::Right);
    EXPECT_EQ(first->colour, eng::c_blue);
    EXPECT_EQ(second->halign, eng::HAlign::Left);
    EXPECT_EQ(second->colour, eng::c_green);
    const eng::DrawCmd* caption = w.text("2024-03-07 09:01");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->y, 80 - 8);
    EXPECT_EQ(caption->colour, eng::c_aqua);

    // Polled every 120 frames; a failed poll hides the messages until the next good one.
    int polls = w.http.count_to("getPlayerMessages67.php");
    w.run(obj_get_messages::kPollFrames);
    EXPECT_EQ(w.http.count_to("getPlayerMessages67.php"), polls + 1);
    // An empty reply is a failure, while the "0" further down is a conversation without messages;
    // each has a text of its own.
    w.answer("getPlayerMessages67.php", "");
    w.run(2);
    EXPECT_TRUE(w.world.shows_text(MessageView::kNoConnectionText));
    EXPECT_FALSE(w.world.shows_text("message 0"));
    w.run(obj_get_messages::kPollFrames);
    w.answer("getPlayerMessages67.php", "0");
    w.run(2);
    EXPECT_TRUE(w.world.shows_text(MessageView::kEmptyText));
}

// A long conversation follows the finger: from -600, a drag of 640 gives 40 and one of 300 gives
// -300. With 4 records the first row already stands at 40, and a drag of 200 takes it no further
// than 80.
TEST(Conversation, ADragBringsTheEarlierRecordsInAndStopsAtTheFirst) {
    struct Case {
        int records;
        double drag;  // how far the finger moves down
        double first_row_y;
    };
    // 25 records: the last fills the bottom of the band; 640 pixels down shows the first in the top row.
    const Case cases[] = {{4, 200, 80}, {25, 0, -600}, {25, 640, 40}, {25, 300, -300}};
    for (const Case& c : cases) {
        RivalsWorld w;
        obj_get_messages* view = open_conversation(w, conversation(c.records));
        ASSERT_NE(view, nullptr);
        auto& b = w.world.backend();
        b.press(b.next_frame(), 320, 100);
        w.run(1);
        // The finger moves in ten steps with a frame after each, so the view sees a path and not
        // one jump. A drag of 300 is ten moves of 30.
        for (int step = 1; step <= 10; ++step) {
            b.move(b.next_frame(), 320, 100 + c.drag * step / 10);
            w.run(1);
        }
        b.release(b.next_frame(), 320, 100 + c.drag);
        w.run(2);
        EXPECT_EQ(view->record_height(0), c.first_row_y) << c.records << " " << c.drag;
        EXPECT_FALSE(view->dragging);
        const std::string last = "message " + std::to_string(c.records - 1);
        bool last_in_band = view->in_band(view->record_height(c.records - 1));
        // The expected result comes from the view's own in_band, so this checks that drawing
        // agrees with it. With 25 records and no drag the last row is at -600 + 24 * 40 = 360.
        EXPECT_EQ(w.world.shows_text(last), last_in_band) << c.records << " " << c.drag;
    }
}

TEST(SendButton, AnEmptyAnswerSendsNothingAndATypedTextGoesOutFormEncoded) {
    RivalsWorld w;
    obj_get_messages* view = open_conversation(w, conversation(2));
    ASSERT_NE(view, nullptr);
    obj_message* send = w.game().first<obj_message>();
    // The dialog's outcome has to be set before the tap that opens it.
    w.dialogs.cancel_next();
    w.world.tap(send->x, send->y);
    // Longer than the send delay, so a message sent in spite of the cancel would be counted.
    w.run(30);
    EXPECT_EQ(w.http.count_to("sendMessage.php"), 0);
    EXPECT_EQ(w.dialogs.shown().back().text, "Send Message to Brynja");

    // The lone | and ~ are dropped while the blanks around them stay, which leaves three blanks
    // before "100%". The &, = and % have to survive the form encoding.
    w.dialogs.answer("Tom & Jerry = friends | ~ 100%");
    w.world.tap(send->x, send->y);
    // Two frames pass for the tap and its dialog, then the delay runs. Stopping one frame short
    // and then adding one pins the delay exactly: with 15 frames, nothing after 16 and the request
    // after 17.
    w.run(2 + obj_message::kSendDelay - 1);
    EXPECT_EQ(w.http.count_to("sendMessage.php"), 0);
    w.run(1);
    const eng::FakeRequest* sent = w.http.last_to("sendMessage.php");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("sender_id"), gs().PlayerId);
    EXPECT_EQ(sent->field("receiver_id"), "B7");
    EXPECT_EQ(sent->field("text_msg"), "Tom & Jerry = friends   100%");
    // From inside a conversation a message goes out without a notice or a change of room, unlike
    // from the map.
    EXPECT_TRUE(w.boxes().empty());
    EXPECT_TRUE(w.in(kMessagesRoom));
    // The conversation is asked for again 15 frames after sending.
    int polls = w.http.count_to("getPlayerMessages67.php");
    // Sending resets the view's poll timer, so the new message appears soon instead of after up to
    // 120 frames.
    EXPECT_EQ(view->timer(obj_get_messages::kPollTimer), obj_message::kSendDelay);
    w.run(obj_message::kSendDelay);
    EXPECT_EQ(w.http.count_to("getPlayerMessages67.php"), polls + 1);
}

TEST(SendButton, FromTheMapsDetailsItClosesTheDialogShowsMessageSentAndOpensTheList) {
    RivalsWorld w;
    GameState& s = gs();
    // The test puts up the state of an open details dialog by hand: its kind, the clicked village,
    // the lock and the two arguments. All of it stands before the first frame runs.
    s.q = kind::showPlayerInfo;
    s.click = "B7|1|120";
    s.question_exist = 1;
    obj_q* dialog = w.game().create<obj_q>(320, 240);
    dialog->arg1 = "B7";
    dialog->arg2 = "Brynja";
    // The dialog needs some frames before its send button exists.
    w.run(20);
    obj_message* send = w.game().first<obj_message>();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->recieverID, "B7");
    w.dialogs.answer("hello there");
    w.world.tap(send->x, send->y);
    w.run(2 + obj_message::kSendDelay);
    ASSERT_NE(w.http.last_to("sendMessage.php"), nullptr);
    EXPECT_EQ(w.http.last_to("sendMessage.php")->field("text_msg"), "hello there");
    // The dialog, its spy button, its kind, the click and the lock have to go together. A lock
    // left behind would keep later taps, such as the one on the inbox button, from doing anything.
    EXPECT_FALSE(w.game().exists<obj_q>());
    EXPECT_FALSE(w.game().exists<obj_send_spy>());
    EXPECT_EQ(s.q, "");
    EXPECT_EQ(s.click, "");
    EXPECT_EQ(s.question_exist, 0);
    // Comparing the whole list also proves that the notice is shown once.
    EXPECT_EQ(w.boxes(), std::vector<std::string>{obj_message::kSentText});
    // The room change takes effect one frame after the notice, and entering the room asks for the
    // list.
    w.run(1);
    EXPECT_TRUE(w.in(kMessagesRoom));
    EXPECT_EQ(w.http.count_to("getRecentConversations.php"), 1);
}

}  // namespace
