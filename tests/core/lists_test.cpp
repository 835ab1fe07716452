/*
 * Checks how delimited text is cut into pieces and records. The splitter is tried first, with its
 * drop flag and its tie to the occurrence count, then the readers that cut a text into records and
 * each record into fields. The calls take literal text and their results are compared whole, so
 * order and empty pieces count too.
 */
#include "protocol/lists.hpp"

#include <gtest/gtest.h>

namespace {

using proto::string_split;
using V = std::vector<std::string>;

TEST(StringSplit, PiecesByDelimiterAndDropFlag) {
    struct Case {
        std::string delim, text;
        int drop;
        V want;
    };
    const Case cases[] = {
        {"|", "a|b|c", 0, {"a", "b", "c"}},
        {"|", "a||c", 0, {"a", "", "c"}},
        {"|", "a||c", 1, {"a", "c"}},
        {"|", "a|b|", 0, {"a", "b", ""}},
        {"|", "a|b|", 1, {"a", "b"}},
        {"|", "", 0, {""}},
        {"|", "", 1, {}},
        {"|", "||", 1, {}},
        {"|", "abc", 0, {"abc"}},
        {"~|~", "x~|~y", 0, {"x", "y"}},
        // Occurrences are taken left to right without overlap.
        {"||", "a|||b", 0, {"a", "|b"}},
        {"|~|", "1|~|Bob|~||~|hi", 0, {"1", "Bob", "", "hi"}},
        {"any value", "3", 7, {"3"}},
    };
    for (const auto& c : cases) EXPECT_EQ(string_split(c.delim, c.text, c.drop), c.want) << c.text;
}

// With n delimiters there are n + 1 pieces only while empties are kept: "~~b~" holds three and
// gives "", "", "b", "".
TEST(StringSplit, KeepingEmptiesGivesOneMorePieceThanOccurrences) {
    for (std::string t : {"", "~", "a~", "~~b~", "a~b~c~~"})
        EXPECT_EQ(int(string_split("~", t, 0).size()), proto::string_count("~", t) + 1) << t;
}

TEST(ListFormats, SplitRecordsAndFields) {
    using R = proto::Records;
    EXPECT_EQ(proto::split_pipe_comma("1,a,3|2,b,4"), (R{{"1", "a", "3"}, {"2", "b", "4"}}));
    // Without a single "|" the readers do not act, even on a lone record.
    EXPECT_EQ(proto::split_pipe_comma("1,a,3"), R{});
    EXPECT_EQ(proto::split_tilde_pipe("1|2|3|4~~5|6|7|8~"),
              (R{{"1", "2", "3", "4"}, {""}, {"5", "6", "7", "8"}, {""}}));
    // Here "~|~" parts the records and "|~|" the fields, so the "|~|" at the end leaves Bo an
    // empty third field.
    EXPECT_EQ(proto::split_tilde_pipe_tilde("1|~|Ann|~|hello~|~2|~|Bo|~|"),
              (R{{"1", "Ann", "hello"}, {"2", "Bo", ""}}));
    // The empty piece after the last "|" vanishes; empty fields inside a record stay.
    EXPECT_EQ(proto::split_dash_fields("1-QW5u-500-de|2--300-fr|"),
              (R{{"1", "QW5u", "500", "de"}, {"2", "", "300", "fr"}}));
}

}  // namespace
