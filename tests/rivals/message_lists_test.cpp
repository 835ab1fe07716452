// The readers of the message replies, the unread badge's count and the text a message is sent with.
#include "rivals/message_lists.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace kv;

// Nothing is escaped here, so a text passed in must not hold a delimiter itself: conv("A1", "Ann",
// "hi") is "A1|~|Ann|~|hi".
std::string conv(const std::string& pid, const std::string& name, const std::string& last) {
    return pid + "|~|" + name + "|~|" + last;
}

// n records, p0/N0 first.
std::string records(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The separator goes between records only, so no empty record trails; records(0) is an
        // empty reply.
        if (i) s += "~|~";
        s += conv("p" + std::to_string(i), "N" + std::to_string(i), "m");
    }
    return s;
}

// An index is the record's place in the reply, not a count of the rows made so far: "junk" at
// place 1 leaves a gap and the next row carries 2.
TEST(ConversationList, RowsComeFromTheFirstTenRecordsThatHoldAField) {
    struct Case {
        const char* what;
        std::string reply;
        std::vector<int> indexes;
    };
    const Case cases[] = {
        {"nothing to show", "0", {}},
        {"two characters", "ab", {}},
        {"one record", conv("A1", "Ann", "hi"), {0}},
        {"twelve records", records(12), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a record without a field keeps its row free",
         conv("A1", "Ann", "hi") + "~|~junk~|~" + conv("B2", "Bo", "yo"),
         {0, 2}},
        {"an empty last record makes no row", conv("A1", "Ann", "hi") + "~|~", {0}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (const ConversationRow& r : read_conversations(c.reply)) got.push_back(r.index);
        EXPECT_EQ(got, c.indexes) << c.what;
    }
}

TEST(ConversationList, IdsKeepLettersAndDigitsAndLastMessagesAreCutToForty) {
    const std::string sixty(60, 'x');
    // Blanks, line ends and signs drop out of an id, so " 12KV 2024\r\n" becomes "12KV2024" and
    // "B-2_" becomes "B2". Names and last messages keep theirs.
    std::vector<ConversationRow> rows = read_conversations(conv(" 12KV 2024\r\n", "Ann", sixty) + "~|~" +
                                                           conv("B-2_", "Bo", "hello") + "~|~" + "C3|~|Cid");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pid, "12KV2024");
    EXPECT_EQ(rows[0].name, "Ann");
    EXPECT_EQ(rows[0].last, std::string(40, 'x') + "...");
    EXPECT_EQ(rows[1].pid, "B2");
    // The dots follow a short text too, not just one that was cut.
    EXPECT_EQ(rows[1].last, "hello...");
    // Two fields: a row button, but no last message.
    EXPECT_EQ(rows[2].name, "Cid");
    EXPECT_EQ(rows[2].last, "");
    // Characters, not bytes: a cut never splits one.
    EXPECT_EQ(last_message_caption(std::string(45, 'a') + "\xC3\xA9"), std::string(40, 'a') + "...");
    // Thirty-nine letters and two two-byte characters make 41 characters in 43 bytes. A cut after
    // 40 bytes would fall inside the first two-byte character; a cut after 40 characters keeps it
    // whole.
    EXPECT_EQ(last_message_caption(std::string(39, 'a') + "\xC3\xA9\xC3\xA9"),
              std::string(39, 'a') + "\xC3\xA9...");
}

TEST(MessageRecords, DirectionFieldsAndWhetherARecordIsDrawn) {
    struct Case {
        const char* record;
        bool drawable, own;
        const char* sender;
        const char* text;
        const char* caption;
    };
    // Direction "0" makes a record an own one, while "1" and even a name count as received. Three
    // fields are enough to draw a record, with an empty caption; two are not.
    const Case cases[] = {
        {"0|~|Aldren|~|hello|~|2024-03-07 09:05", true, true, "Aldren", "hello", "2024-03-07 09:05"},
        {"1|~|Brynja|~|hi back|~|2024-03-07 09:06", true, false, "Brynja", "hi back", "2024-03-07 09:06"},
        {"Brynja|~|Brynja|~|a name as direction|~|x", true, false, "Brynja", "a name as direction", "x"},
        {"1|~|Brynja|~|no caption", true, false, "Brynja", "no caption", ""},
        {"1|~|Brynja", false, false, "Brynja", "", ""},
        {"", false, false, "", "", ""},
    };
    // This extra record shifts each case to rows[i + 1]. The last case becomes an empty record
    // after a separator, which still takes a row here, unlike at the end of the conversation list.
    std::string reply = "0|~|x|~|first|~|c";
    for (const Case& c : cases) reply += std::string("~|~") + c.record;
    std::vector<MessageRow> rows = read_messages(reply);
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    EXPECT_EQ(rows[0].text, "first");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const MessageRow& r = rows[i + 1];
        EXPECT_EQ(r.drawable, c.drawable) << c.record;
        if (!c.drawable) continue;
        EXPECT_EQ(r.own, c.own) << c.record;
        EXPECT_EQ(r.sender, c.sender) << c.record;
        EXPECT_EQ(r.text, c.text) << c.record;
        EXPECT_EQ(r.caption, c.caption) << c.record;
    }
    // A reply that is empty as a whole gives no row, though an empty record after others does.
    EXPECT_TRUE(read_messages("0").empty());
    EXPECT_TRUE(read_messages("").empty());
}

TEST(UnreadBadge, OnlyAWholeNumberAboveZeroShows) {
    // No value means no badge. The whole reply has to be the number, so "3 apples" is refused
    // despite its leading digit.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"3", 3},
        {"12", 12},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"IOException", std::nullopt},
        {"3 apples", std::nullopt},
        {"NOK", std::nullopt},
    };
    for (const auto& [reply, want] : cases) EXPECT_EQ(unread_badge_count(reply), want) << reply;
}

TEST(MessageText, TheListDelimitersNeverLeaveTheDeviceAndControlsBecomeBlanks) {
    // Delimiter characters vanish with nothing in their place, while a tab or a newline turns into
    // one blank. Signs such as & and % pass unchanged, since form encoding takes care of them when
    // the request is built.
    const std::pair<std::string, std::string> cases[] = {
        {"plain words", "plain words"},         {"a&b=c %20 + #two lines", "a&b=c %20 + #two lines"},
        {"cut|~|the~|~record", "cuttherecord"}, {"tab\there\nand there", "tab here and there"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [typed, sent] : cases) EXPECT_EQ(message_text_for_sending(typed), sent) << typed;
}

}  // namespace
