/*
 * Measures a text split by text_lines: its widest line gives the width, and the line count times
 * the line height gives the height.
 */
#include "engine/core/text_metrics.hpp"

#include <algorithm>

#include "engine/core/draw.hpp"

namespace eng {

double text_width(TextMetrics& m, int font, const std::string& text) {
    double w = 0;
    for (const auto& line : text_lines(text)) w = std::max(w, m.width(font, line));
    return w;
}

double text_height(TextMetrics& m, int font, const std::string& text) {
    return m.line_height(font) * double(text_lines(text).size());
}

}  // namespace eng
