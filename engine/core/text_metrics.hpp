// How the engine measures text: an interface each back end fills in, so the core never needs a font library.
#pragma once

#include <string>

namespace eng {

// Widths and line heights at scale 1; font -1 is the game's default font.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    virtual double width(int font, const std::string& line) = 0;
    virtual double line_height(int font) = 0;
};

// Size of a whole text (all its lines) at scale 1; shared by string_width/height and the renderers.
double text_width(TextMetrics& m, int font, const std::string& text);
double text_height(TextMetrics& m, int font, const std::string& text);

}  // namespace eng
