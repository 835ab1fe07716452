// Private messages and the alliance board, reply bytes included.
#include "rivals_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

// The whole body is compared, so a blank or line break added to the reply would fail these tests
// too.
const std::string kOk = R"({"resp":"OK"})", kNok = R"({"resp":"NOK"})";

// Each helper signs with the key of the device it speaks for and hands back the raw reply. Tests
// that need an id and a key that do not belong together use `call` directly.
class Messages : public RivalsTest {
  protected:
    HttpResult send(const Device& from, const Device& to, const std::string& text) {
        return call(Ep::sendMessage, {{"sender_id", from.pid}, {"receiver_id", to.pid}, {"text_msg", text}},
                    from.key);
    }
    HttpResult unread(const Device& d) { return with_pid(Ep::checkNewMessages, d); }
    HttpResult conversations(const Device& d) { return with_pid(Ep::getRecentConversations, d); }
    // `d` is the reader and `other` the partner. The call has an effect: it marks the partner's
    // messages as read, so unread counts must be checked before it.
    HttpResult conversation(const Device& d, const Device& other) {
        return call(Ep::getPlayerMessages67, {{"pid", d.pid}, {"otherPid", other.pid}}, d.key);
    }
    HttpResult post(const Device& d, const std::string& text) {
        return call(Ep::sendAllianceMessage, {{"sender_id", d.pid}, {"text_msg", text}}, d.key);
    }
    HttpResult board(const Device& d) { return with_pid(Ep::getAllianceMessages, d); }
    HttpResult board_unread(const Device& d) { return with_pid(Ep::checkAllianceNewMessages, d); }
};

}  // namespace

TEST_F(Messages, AWritesBSeesTheCountReadsAndAnswers) {
    Device a = player("Ragnar"), b = player("Bjorn");
    // With nothing to show, all three readers answer "0", not an empty body.
    EXPECT_EQ(unread(b).body, "0");
    EXPECT_EQ(conversations(b).body, "0");
    EXPECT_EQ(conversation(b, a).body, "0");

    EXPECT_EQ(send(a, b, "Hello & welcome = friend").body, kOk);
    clock->advance_s(60);
    // "|" and "~" are taken out of the text, since rows are joined by "~|~" and fields by "|~|".
    // "Second|~ word" therefore comes back as "Second word".
    EXPECT_EQ(send(a, b, "Second|~ word").body, kOk);
    EXPECT_EQ(unread(b).body, "2");
    EXPECT_EQ(unread(a).body, "0");
    // Two messages from one partner make one row: his id, his name and the newest text.
    EXPECT_EQ(conversations(b).body, a.pid + "|~|Ragnar|~|Second word");
    // Fields are flag, sender's name, text and date to the minute. The flag is 1 here because b
    // reads what a wrote.
    EXPECT_EQ(conversation(b, a).body,
              "1|~|Ragnar|~|Hello & welcome = friend|~|2023-11-14 12:00~|~1|~|Ragnar|~|Second "
              "word|~|2023-11-14 12:01");
    EXPECT_EQ(unread(b).body, "0");  // read by opening the conversation

    clock->advance_s(60);
    EXPECT_EQ(send(b, a, "Greetings").body, kOk);
    EXPECT_EQ(unread(a).body, "1");
    // The same history from the other side: a's own messages now carry 0 and Bjorn's answer 1.
    EXPECT_EQ(
        conversation(a, b).body,
        "0|~|Ragnar|~|Hello & welcome = friend|~|2023-11-14 12:00~|~0|~|Ragnar|~|Second word|~|2023-11-14 "
        "12:01~|~1|~|Bjorn|~|Greetings|~|2023-11-14 12:02");
    EXPECT_EQ(conversations(a).body, b.pid + "|~|Bjorn|~|Greetings");
}

TEST_F(Messages, ConversationsNewestFirstAtMostTenAndUnnamedShowAsNoName) {
    Device me = player("Ragnar");
    std::vector<Device> others;
    for (int i = 0; i < 12; ++i) {
        others.push_back(player(i == 11 ? "" : "Lord" + std::to_string(100 + i)));
        // Moving the clock gives each message its own time, so "newest first" has one right
        // answer.
        clock->advance_s(11);
        ASSERT_EQ(send(others.back(), me, "from " + std::to_string(i)).body, kOk);
    }
    std::vector<std::string> rows = proto::string_split("~|~", conversations(me).body, 0);
    ASSERT_EQ(rows.size(), 10u);
    // Rows run from the newest down: row 0 is sender 11, who has no name, and row 9 is sender 11 -
    // 9 = 2. Senders 0 and 1 fall off the list.
    EXPECT_EQ(rows[0], others[11].pid + "|~|NoName|~|from 11");
    EXPECT_EQ(rows[9], others[2].pid + "|~|Lord102|~|from 2");
}

TEST_F(Messages, TheHistoryShowsTheNewestHundredOldestFirst) {
    Device a = player("Ragnar"), b = player("Bjorn");
    for (int i = 0; i < 105; ++i) {
        clock->advance_s(11);
        // Even numbers go from a to b, odd ones back. Each sender writes every 22 seconds, which
        // stays below the six a minute tested further down.
        ASSERT_EQ(send(i % 2 ? b : a, i % 2 ? a : b, "m" + std::to_string(i)).body, kOk) << i;
    }
    std::vector<std::string> rows = proto::string_split("~|~", conversation(a, b).body, 0);
    ASSERT_EQ(rows.size(), 100u);
    // Of m0 to m104 the last hundred are m5 to m104. m5 is odd, so Bjorn wrote it and a sees flag
    // 1; m104 is a's own and has flag 0.
    EXPECT_TRUE(rows.front().starts_with("1|~|Bjorn|~|m5|~|")) << rows.front();
    EXPECT_TRUE(rows.back().starts_with("0|~|Ragnar|~|m104|~|")) << rows.back();
}

TEST_F(Messages, RefusalsAndRateLimits) {
    // `stranger` has an id and a key but has uploaded nothing, so the server holds no player for
    // him.
    Device a = player("Ragnar"), b = player("Bjorn"), stranger = device();
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> body;
        std::string key;
    };
    // The "empty" text has characters, but nothing is left once delimiters and outer blanks are
    // gone. The clock stands still from here to the six accepted sends below, so these refusals
    // must not use up a's minute.
    const Case refused[] = {
        {"to himself", {{"sender_id", a.pid}, {"receiver_id", a.pid}, {"text_msg", "hi"}}, a.key},
        {"to nobody", {{"sender_id", a.pid}, {"receiver_id", "Nobody1"}, {"text_msg", "hi"}}, a.key},
        {"empty", {{"sender_id", a.pid}, {"receiver_id", b.pid}, {"text_msg", "  |~ "}}, a.key},
        {"in another's name", {{"sender_id", a.pid}, {"receiver_id", b.pid}, {"text_msg", "hi"}}, b.key},
        {"a new id", {{"sender_id", stranger.pid}, {"receiver_id", b.pid}, {"text_msg", "hi"}}, stranger.key},
    };
    for (const Case& c : refused) EXPECT_EQ(call(Ep::sendMessage, c.body, c.key).body, kNok) << c.what;
    // Readers asked for someone else's messages answer as if there were none; nobody was created.
    EXPECT_EQ(call(Ep::checkNewMessages, {{"pid", a.pid}}, b.key).body, "0");
    EXPECT_EQ(call(Ep::getRecentConversations, {{"pid", a.pid}}, b.key).body, "0");
    EXPECT_EQ(call(Ep::getPlayerMessages67, {{"pid", a.pid}, {"otherPid", b.pid}}, b.key).body, "0");
    EXPECT_EQ(unread(stranger).body, "0");
    EXPECT_EQ(send(stranger, b, "hi").body, kNok);

    // Six a minute, then the refusal until the minute has passed.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(send(a, b, "spam").body, kOk) << i;
    EXPECT_EQ(send(a, b, "spam").body, kNok);
    clock->advance_s(60);
    // This is the seventh accepted message, which is why the next loop counts from 7.
    EXPECT_EQ(send(a, b, "again").body, kOk);
    // Two hundred a day.
    for (int i = 7; i < 200; ++i) {
        // `i` is the number accepted so far. At 12, 18 and so on a batch of six is full, and 61
        // seconds open the next minute.
        if (i % 6 == 0) clock->advance_s(61);
        ASSERT_EQ(send(a, b, "n").body, kOk) << i;
    }
    // A fresh minute makes sure that the refusal of the 201st message comes from the daily limit.
    clock->advance_s(61);
    EXPECT_EQ(send(a, b, "one too many").body, kNok);
    clock->advance_s(24 * 3600);
    EXPECT_EQ(send(a, b, "a new day").body, kOk);
}

TEST_F(Messages, TheBoardForMembersSinceTheyJoined) {
    Device a = player("Ragnar"), b = player("Bjorn"), c = player("Cnut"), outsider = player("Olaf");
    found(2, a, {b});
    // "-1" tells a player outside any alliance apart from a member with nothing new, who gets "0".
    // The board itself answers "0" to both.
    EXPECT_EQ(board_unread(outsider).body, "-1");
    EXPECT_EQ(board(outsider).body, "0");
    EXPECT_EQ(post(outsider, "let me in").body, kNok);
    EXPECT_EQ(board_unread(a).body, "0");
    EXPECT_EQ(board(a).body, "0");

    EXPECT_EQ(post(a, "Welcome#to Red").body, kOk);
    clock->advance_s(60);
    EXPECT_EQ(post(b, "Thanks~").body, kOk);
    EXPECT_EQ(board_unread(a).body, "1");  // his own post does not count
    EXPECT_EQ(board_unread(b).body, "1");
    const std::string both =
        "0|~|Ragnar|~|Welcome#to Red|~|2023-11-14 12:00~|~1|~|Bjorn|~|Thanks|~|2023-11-14 12:01";
    // Opening the board clears the count for a alone; b still has one unread post afterwards.
    EXPECT_EQ(board(a).body, both);
    EXPECT_EQ(board_unread(a).body, "0");
    EXPECT_EQ(board_unread(b).body, "1");

    // A later member sees only what was posted after he joined.
    clock->advance_s(60);
    ASSERT_EQ(join(c, 2).body, kOk);
    ASSERT_EQ(answer(a, c, 2, "accept").body, kOk);
    EXPECT_EQ(board_unread(c).body, "0");
    EXPECT_EQ(board(c).body, "0");
    // The clock has not moved since c was accepted, so a post made at the very moment of joining
    // must still be shown to him.
    EXPECT_EQ(post(c, "Hello all").body, kOk);
    EXPECT_EQ(board(c).body, "0|~|Cnut|~|Hello all|~|2023-11-14 12:02");
    EXPECT_EQ(board_unread(a).body, "1");
    // Someone else's id gets the refusal.
    EXPECT_EQ(call(Ep::checkAllianceNewMessages, {{"pid", a.pid}}, outsider.key).body, "0");
    EXPECT_EQ(call(Ep::getAllianceMessages, {{"pid", a.pid}}, outsider.key).body, "0");
}
