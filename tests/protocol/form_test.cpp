/*
 * Checks the form encoding that request bodies use, from single values up to whole bodies.
 * Encoding must be undone exactly by decoding, and the parser splits a body into pairs before it
 * decodes them, which keeps separators inside a value from adding pairs. Decoding is lenient:
 * malformed input is kept, not refused.
 */
#include "protocol/form.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Form, EncodeKeepsOnlyTheSafeCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"-_.*", "-_.*"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"x=1&hash=evil", "x%3D1%26hash%3Devil"},
        {"50%", "50%25"},
        {"~!/?#", "%7E%21%2F%3F%23"},
        {"me@mail.com", "me%40mail.com"},
        {"\xC3\xA9", "%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
        {"\r\n", "%0D%0A"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(proto::url_encode(c.in), c.out) << c.in;
        EXPECT_EQ(proto::url_decode(c.out), c.in) << c.out;
    }
}

// A percent sign without two hex digits after it stays as text and reading goes on at the next
// character, so %%41 gives %A.
TEST(Form, DecodeKeepsMalformedEscapes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"%", "%"},     {"%4", "%4"}, {"%zz", "%zz"},     {"100%", "100%"}, {"%4g1", "%4g1"},
        {"%41%", "A%"}, {"%2b", "+"}, {"a+%20b", "a  b"}, {"%%41", "%A"},
    };
    for (auto& c : cases) EXPECT_EQ(proto::url_decode(c.in), c.out) << c.in;
}

TEST(Form, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(proto::url_decode(proto::url_encode(all)), all);
}

TEST(Form, ParseAcceptsAnyOrderEmptyPairsAndRepeats) {
    auto m = proto::parse_form("&pid=12&name=Ann+Lee&hash=abc&&pid=99&flag&note=a%3Db%26c");
    EXPECT_EQ(m.size(), 5u);
    EXPECT_EQ(m["pid"], "12");  // the first of a repeated key wins
    EXPECT_EQ(m["name"], "Ann Lee");
    EXPECT_EQ(m["hash"], "abc");
    EXPECT_EQ(m["flag"], "");
    EXPECT_EQ(m["note"], "a=b&c");

    // The pair list keeps order, repeats and empty keys, which the map cannot. The split is at the
    // first equals sign, so c== gives the value "=".
    auto pairs = proto::parse_form_pairs("b=2&a=1&b=3&=x&c==");
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"b", "2"}));
    EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"b", "3"}));
    EXPECT_EQ(pairs[3], (std::pair<std::string, std::string>{"", "x"}));
    EXPECT_EQ(pairs[4], (std::pair<std::string, std::string>{"c", "="}));

    EXPECT_TRUE(proto::parse_form("").empty());
    EXPECT_TRUE(proto::parse_form("&&&").empty());
}

TEST(Form, EncodedValuesCannotAddPairs) {
    std::string evil = "1&hash=forged&pid=2";
    auto m = proto::parse_form("pid=" + proto::url_encode(evil) + "&hash=real");
    // Two pairs, not four: the forged hash and pid stay inside the first value.
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m["pid"], evil);
    EXPECT_EQ(m["hash"], "real");
}

}  // namespace
