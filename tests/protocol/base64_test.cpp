#include "protocol/base64.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesWithPadding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\xFD", "//79"},
        {"\xFB\xEF", "++8="},
        {std::string("\0\0\0", 3), "AAAA"},
        {"Sir Ot\xC3\xA9", "U2lyIE90w6k="},
    };
    for (auto& c : cases) {
        EXPECT_EQ(proto::base64_encode(c.in), c.out) << c.in;
        auto back = proto::base64_decode(c.out);
        ASSERT_TRUE(back.has_value()) << c.out;
        EXPECT_EQ(*back, c.in);
    }
}

TEST(Base64, EveryByteRoundTrips) {
    for (int len = 0; len < 7; ++len) {
        std::string s;
        for (int i = 0; i < 256; ++i) s += char((i * 7 + len) & 255);
        s.resize(s.size() - len);
        EXPECT_EQ(proto::base64_decode(proto::base64_encode(s)), s);
    }
}

TEST(Base64, StrictDecodeRejects) {
    const char* bad[] = {
        "Zg",        // no padding
        "Zg=",       // short padding
        "Zm9",       // length not a multiple of four
        "Zg===",     // too much padding
        "=Zg=",      // padding in front
        "Z=g=",      // padding inside a group
        "Zg==Zg==",  // padding before the end
        "Zm9v\n",    // line break
        "Zm 9v",     // blank
        "Zm9-",      // URL-safe alphabet
        "Zm9_",
        "Zh==",  // bits under the padding not zero
        "Zm9=",     "====", "A===", "\xC3\xA9\xC3\xA9",
    };
    for (const char* b : bad) EXPECT_FALSE(proto::base64_decode(b).has_value()) << b;
}

}  // namespace
