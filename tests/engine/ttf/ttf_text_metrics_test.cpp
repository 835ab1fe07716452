// The TrueType measurer both back ends share.
#include "engine/ttf/ttf_text_metrics.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(TextMetricsTest, TrueTypeWhenTheFontOpensAndAFixedMetricWhenNot) {
    Assets a;
    std::string err;
    ASSERT_TRUE(
        a.load_fonts("fnt_default /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 12\n"
                     "big /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 24\n"
                     "gone /nonexistent/font.ttf 20\n",
                     "t", &err))
        << err;
    TtfTextMetrics m;
    m.set_assets(&a);
    // Font -1 is measured with the 12 point default here, so the same word in the 24 point font
    // should come out about twice as wide; the tolerance allows for widths that do not scale
    // exactly.
    double w12 = m.width(-1, "Hello"), w24 = m.width(a.font("big"), "Hello");
    EXPECT_GT(w12, 20);
    EXPECT_NEAR(w24 / w12, 2.0, 0.2);
    EXPECT_LT(m.width(-1, "iiii"), m.width(-1, "WWWW")) << "proportional, not fixed";
    EXPECT_NE(m.ttf_font(-1), nullptr);

    // Loading succeeded although this path does not exist: the failure shows only when the font is
    // opened, and the declared size of 20 is still used for the fixed metric.
    int gone = a.font("gone");
    EXPECT_EQ(m.ttf_font(gone), nullptr);
    EXPECT_EQ(m.width(gone, "abcd"), TtfTextMetrics::fallback_width(20, "abcd"));
    EXPECT_EQ(m.line_height(gone), TtfTextMetrics::fallback_line_height(20));
    // A # breaks the line, so this text is two lines high, and the width below is that of its
    // longer line, "abcd".
    EXPECT_EQ(text_height(m, gone, "a#b"), 2 * TtfTextMetrics::fallback_line_height(20));
    EXPECT_EQ(text_width(m, gone, "ab#abcd"), TtfTextMetrics::fallback_width(20, "abcd"));

    // Without any fonts registered every text is measured by the fixed metric at 12 points.
    TtfTextMetrics none;
    Assets empty;
    none.set_assets(&empty);
    EXPECT_EQ(none.width(-1, "abc"), TtfTextMetrics::fallback_width(12, "abc"));
}

}  // namespace
}  // namespace eng
