// TrueType text measurement (SDL2_ttf) shared by both back ends, so a text is laid out the same with or
// without a window. A font whose file cannot be opened is measured with a fixed metric instead.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/assets.hpp"
#include "engine/core/text_metrics.hpp"

namespace eng {

class TtfTextMetrics : public TextMetrics {
  public:
    TtfTextMetrics();
    ~TtfTextMetrics() override;
    TtfTextMetrics(const TtfTextMetrics&) = delete;
    TtfTextMetrics& operator=(const TtfTextMetrics&) = delete;

    void set_assets(const Assets* assets);
    double width(int font, const std::string& line) override;
    double line_height(int font) override;

    // The registered font a font number stands for: -1 is "fnt_default" when there is one, else the first.
    int resolve(int font) const;
    // The open TrueType font (a TTF_Font*) for the window back end's renderer, or null when the file
    // could not be opened and the fixed metric stands in.
    void* ttf_font(int font);

    // The fixed metric used without a font file: proportional to the point size.
    static double fallback_width(int size, const std::string& line);
    static double fallback_line_height(int size);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
