// The reader of the five-alliance table and the alliance names.
#include "rivals/alliance_lists.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv;

// Checks how the alliance table's text is split: ~ parts the records and | the fields, and a
// record is padded or cut to thirteen fields, so a member place can be read by its index. The own
// alliance is then told by the third field, and a taken member place by the length of its name.
TEST(AllianceRows, FiveRecordsOfThirteenFieldsWhateverTheReplyHolds) {
    const std::string five = "1|3|-1|Ann|Bo|||||||||~2|0|5000|Cy~3|1|-1~4|2|-1~5|2|-1";
    auto rows = read_alliance_rows(five);
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& r : rows) EXPECT_EQ(r.size(), std::size_t(kAllianceFields));
    EXPECT_EQ(rows[0][3], "Ann");
    EXPECT_EQ(rows[0][4], "Bo");
    EXPECT_EQ(rows[1][3], "Cy");
    EXPECT_EQ(rows[2][3], "") << "missing member places read empty";

    // A sixth record names no column; a record with extra fields keeps its first thirteen.
    auto more = read_alliance_rows(five + "~6|1|-1~");
    EXPECT_EQ(more.size(), 5u);
    auto wide = read_alliance_rows("1|1|-1|a1|a2|a3|a4|a5|a6|a7|a8|a9|a10|extra");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].back(), "a10");
}

TEST(AllianceRows, TheOwnAllianceIsTheRowWithATreasuryOfZeroOrMore) {
    // Text that is no number counts as not own, as does a record too short to hold the field.
    const std::pair<const char*, bool> cases[] = {{"0", true}, {"250000", true}, {"-1", false},
                                                  {"", false}, {"x", false},     {" 12", true}};
    for (const auto& [treasury, own] : cases)
        EXPECT_EQ(is_own_alliance({"1", "2", treasury}), own) << "'" << treasury << "'";
    EXPECT_FALSE(is_own_alliance({"1", "2"}));
}

TEST(AllianceRows, NamesAndMemberPlaces) {
    EXPECT_EQ(alliance_name(1), "Blue");
    EXPECT_EQ(alliance_name(5), "Orange");
    EXPECT_EQ(alliance_name(0), "");
    EXPECT_EQ(alliance_name(6), "");
    // A name needs two characters; a single one reads as an empty place.
    EXPECT_FALSE(holds_member(""));
    EXPECT_FALSE(holds_member("A"));
    EXPECT_TRUE(holds_member("Al"));
}

}  // namespace
