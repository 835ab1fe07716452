/*
 * Checks the JSON reader that turns a reply into a map from top-level keys to values. json_decode
 * accepts exactly one object and otherwise returns nothing, so a caller never gets half a reply. A
 * value keeps its text and whether it was a string; whole() and number() interpret that text later
 * and can fail on their own. parse_whole is the stricter reading for plain digit texts.
 */
#include "protocol/json.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Strings are stored unescaped and without their quotes, so the text alone cannot tell "7" from 7;
// is_string does. Other values keep their source text, down to the blanks inside the list.
TEST(Json, DecodesTopLevelKeys) {
    auto m = proto::json_decode(
        R"({"resp":"OK","gold":2500,"name":"Ann \"the Bow\"\nLee","level":"7","rate":0.25,"flag":true,)"
        R"("none":null,"army":{"sp":[1,2,{"x":"}"}]},"list":[ "a", "]" ],"e":"caf\u00e9","neg":-3})");
    ASSERT_TRUE(m.has_value());
    auto& j = *m;
    EXPECT_EQ(j.size(), 11u);
    EXPECT_EQ(j["resp"].text, "OK");
    EXPECT_TRUE(j["resp"].is_string);
    EXPECT_EQ(j["gold"].text, "2500");
    EXPECT_FALSE(j["gold"].is_string);
    EXPECT_EQ(j["name"].text, "Ann \"the Bow\"\nLee");
    EXPECT_EQ(j["rate"].text, "0.25");
    EXPECT_EQ(j["flag"].text, "true");
    EXPECT_EQ(j["none"].text, "null");
    // Nested values keep their text, brackets inside strings included.
    EXPECT_EQ(j["army"].text, R"({"sp":[1,2,{"x":"}"}]})");
    EXPECT_EQ(j["list"].text, R"([ "a", "]" ])");
    EXPECT_EQ(j["e"].text, "caf\xC3\xA9");
    EXPECT_EQ(j["neg"].whole(), -3);
}

TEST(Json, EmptyObjectAndBlanks) {
    auto m = proto::json_decode(" \n{ }\r\n");
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->empty());
    auto spaced = proto::json_decode("{ \"a\" : 1 , \"b\" :\t\"x\" }");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ((*spaced)["a"].text, "1");
    EXPECT_EQ((*spaced)["b"].text, "x");
}

// One bad spot refuses the whole text, even after a good first key. Nested values are kept as text
// but still checked, as the bad escape inside the list shows.
TEST(Json, RejectsWhatIsNotOneObject) {
    const char* bad[] = {
        "",
        "IOException",
        "[1,2]",
        "\"OK\"",
        "42",
        "{\"resp\":\"OK\"",        // cut off
        "{\"resp\":\"OK\"}}",      // trailing text
        "{\"resp\":\"OK\"} {}",    // two objects
        "{\"resp\":\"OK\"}|12,3",  // a list after the object
        "{resp:\"OK\"}",           // bare key
        "{\"a\":01}",              // leading zero
        "{\"a\":1,}",              // trailing comma
        "{\"a\":\"\x01\"}",        // raw control character
        "{\"a\":NaN}",
        "{\"a\":\"\xFF\"}",  // not UTF-8
        "{\"a\":[1,2}",
        "{\"a\":tru}",
        "{\"a\":truex}",
        "{\"a\":1.}",
        "{\"a\":-}",
        "{\"a\":.5}",
        "{\"a\" 1}",
        "{\"a\":[1,]}",
        "{\"a\":[,1]}",
        "{\"a\":{\"b\"}}",
        "{\"a\":{\"b\":1,}}",
        "{\"a\":[\"\\x\"]}",    // bad escape inside a nested value
        "{\"a\":\"\\ud800\"}",  // lone surrogate
        "{\"a\":{\"b\":1]}",
    };
    for (const char* b : bad) EXPECT_FALSE(proto::json_decode(b).has_value()) << b;
}

TEST(Json, DeepNestingDoesNotCrash) {
    // A reader that calls itself once per level could run out of stack at 100,000 levels. The
    // accepted value is 200,000 characters long, both runs of brackets; without the closing run
    // the text is refused.
    std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    auto m = proto::json_decode(deep);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ((*m)["a"].text.size(), 200000u);
    EXPECT_FALSE(proto::json_decode("{\"a\":" + std::string(100000, '[') + "}").has_value());
}

// The two readings fail separately. 9007199254740993 is 2^53 + 1, which a double rounds to ...992,
// so whole() cannot go through a double and stay exact. One past the top of long long has no whole
// reading but still a number, and 1e400 has neither. Numbers sent as texts follow the JSON form in
// full, so a leading plus, a blank or trailing letters give nothing.
TEST(Json, WholeAndNumberReadings) {
    struct Case {
        std::string json_value;
        std::optional<long long> whole;
        std::optional<double> number;
    } cases[] = {
        {"12", 12, 12.0},
        {"\"12\"", 12, 12.0},  // numbers sent as texts
        {"-7", -7, -7.0},
        {"\"-7\"", -7, -7.0},
        {"0", 0, 0.0},
        {"12.9", 12, 12.9},  // cut toward zero
        {"-12.9", -12, -12.9},
        {"\"3.5\"", 3, 3.5},
        {"1e3", 1000, 1000.0},
        {"9007199254740993", 9007199254740993LL, 9007199254740992.0},  // exact past 2^53
        {"9223372036854775807", std::numeric_limits<long long>::max(), 9223372036854775807.0},
        {"-9223372036854775808", std::numeric_limits<long long>::min(), -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},  // one past the top
        {"123456789012345678901234567890", std::nullopt, 1.2345678901234568e29},
        {"\"99999999999999999999999\"", std::nullopt, 1e23},
        {"1e400", std::nullopt, std::nullopt},
        {"\"1e400\"", std::nullopt, std::nullopt},
        {"\"\"", std::nullopt, std::nullopt},
        {"\"12abc\"", std::nullopt, std::nullopt},
        {"\" 12\"", std::nullopt, std::nullopt},
        {"\"+12\"", std::nullopt, std::nullopt},
        {"\"0x1A\"", std::nullopt, std::nullopt},
        {"\"NaN\"", std::nullopt, std::nullopt},
        {"\"inf\"", std::nullopt, std::nullopt},
        {"\"-\"", std::nullopt, std::nullopt},
        {"\"1.\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
        {"{\"v\":1}", std::nullopt, std::nullopt},
    };
    for (auto& c : cases) {
        // The value is wrapped in an object because a bare one is refused. Decoding must succeed
        // even for 1e400, which is valid JSON and fails only when it is read as a number.
        auto m = proto::json_decode("{\"v\":" + c.json_value + "}");
        ASSERT_TRUE(m.has_value()) << c.json_value;
        const auto& v = m->at("v");
        // Comparing optionals keeps a missing reading apart from a real 0.
        EXPECT_EQ(v.whole(), c.whole) << c.json_value;
        EXPECT_EQ(v.number(), c.number) << c.json_value;
    }
}

// Takes an optional minus and digits, nothing else: 1.5 and 1e3 are refused here although whole()
// reads them. Leading zeros pass, so 007 gives 7, while a bare JSON number may not have them. The
// values just past both ends of long long give nothing instead of wrapping round.
TEST(Json, ParseWhole) {
    struct Case {
        std::string in;
        std::optional<long long> out;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"007", 7},
        {"-0", 0},
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"12abc", std::nullopt},
        {"--1", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(proto::parse_whole(c.in), c.out) << c.in;
}

}  // namespace
