// The readers every text file of ours goes through: a number must be the whole word.
#include "engine/core/text_parse.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace eng;

TEST(TextParse, NumbersMustFillTheWholeTextAndFailuresLeaveTheTargetAlone) {
    // The same text goes through both readers, and each has its own expected result.
    struct Case {
        const char* text;
        bool whole_ok;
        long long whole;
        bool real_ok;
        double real;
    };
    // "9223372036854775808" is one more than a long long can hold, so only the real reader takes
    // it; "1e999" is too large even for a double. Words for not-a-number and infinity are refused.
    const Case cases[] = {
        {"12", true, 12, true, 12},     {"-7", true, -7, true, -7},
        {"0.25", false, 0, true, 0.25}, {"12x", false, 0, false, 0},
        {"", false, 0, false, 0},       {"9223372036854775808", false, 0, true, 9223372036854775808.0},
        {"1e999", false, 0, false, 0},  {"nan", false, 0, false, 0},
        {"inf", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so finding it afterwards proves that a failed read did not write.
        long long w = 99;
        double r = 99;
        EXPECT_EQ(parse_int(c.text, &w), c.whole_ok) << c.text;
        EXPECT_EQ(w, c.whole_ok ? c.whole : 99) << c.text;
        EXPECT_EQ(parse_real(c.text, &r), c.real_ok) << c.text;
        EXPECT_EQ(r, c.real_ok ? c.real : 99) << c.text;
    }
    int i = 5;
    EXPECT_FALSE(parse_int("2147483648", &i));  // past int, though a long long takes it
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(parse_int("-2147483648", &i));
    EXPECT_EQ(i, INT_MIN);
}

TEST(TextParse, TrimWordsAndFiles) {
    // Only the ends are cut; the spaces around "=" stay.
    EXPECT_EQ(trim(" \tkey = value \r\n"), "key = value");
    EXPECT_EQ(trim(" \t\r\n"), "");
    EXPECT_EQ(split_words("  a\tbb  c \r"), (std::vector<std::string>{"a", "bb", "c"}));
    std::string out = "kept";
    // A file that cannot be opened also leaves the target as it was.
    EXPECT_FALSE(read_text_file("/nonexistent/korvandel/file.txt", &out));
    EXPECT_EQ(out, "kept");
}

}  // namespace
