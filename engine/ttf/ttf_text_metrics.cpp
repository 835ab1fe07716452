/*
 * Measures text through SDL_ttf fonts that are opened on first use and cached by font index, or by
 * arithmetic on the point size when no font can be opened. Both measurements first pass the font
 * number through resolve(), so numbers that stand for the same font share one cache entry.
 * Changing the assets empties the cache, because its indices refer to the old set.
 */
#include "engine/ttf/ttf_text_metrics.hpp"

#include <SDL_ttf.h>

#include <cmath>

namespace eng {

struct TtfTextMetrics::Impl {
    const Assets* assets = nullptr;
    bool ttf = false;
    struct Open {
        TTF_Font* font = nullptr;
        // Set even when opening fails, so a bad file is tried once and not at every measurement.
        bool tried = false;
    };
    std::map<int, Open> fonts;

    int size_of(int f) const {
        const FontInfo* info = assets ? assets->font_info(f) : nullptr;
        return info ? info->size : 12;
    }

    TTF_Font* get(int f) {
        if (!ttf || !assets || !assets->font_info(f)) return nullptr;
        Open& o = fonts[f];
        if (!o.tried) {
            o.tried = true;
            const FontInfo* info = assets->font_info(f);
            o.font = TTF_OpenFont(assets->asset_path(info->file).c_str(), info->size);
            if (o.font && info->bold) TTF_SetFontStyle(o.font, TTF_STYLE_BOLD);
        }
        return o.font;
    }

    void close_all() {
        for (auto& [id, o] : fonts)
            if (o.font) TTF_CloseFont(o.font);
        fonts.clear();
    }
};

// TTF_Init needs no video, so the headless back end measures with the same fonts as the window.
TtfTextMetrics::TtfTextMetrics() : impl_(std::make_unique<Impl>()) {
    impl_->ttf = TTF_Init() == 0;
}

TtfTextMetrics::~TtfTextMetrics() {
    // Fonts must be closed before TTF_Quit shuts down the library they belong to.
    impl_->close_all();
    if (impl_->ttf) TTF_Quit();
}

void TtfTextMetrics::set_assets(const Assets* assets) {
    // This also invalidates any pointer ttf_font() handed out earlier.
    impl_->close_all();
    impl_->assets = assets;
}

int TtfTextMetrics::resolve(int font) const {
    const Assets* a = impl_->assets;
    if (!a) return -1;
    if (font >= 0 && font < a->font_count()) return font;
    int def = a->font("fnt_default");
    if (def >= 0) return def;
    return a->font_count() > 0 ? 0 : -1;
}

void* TtfTextMetrics::ttf_font(int font) {
    return impl_->get(resolve(font));
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so a two-byte accented
// letter counts once.
static int utf8_chars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

double TtfTextMetrics::fallback_width(int size, const std::string& line) {
    // Three characters at size 12 give 21.6, rounded to 22.
    return std::round(utf8_chars(line) * size * 0.6);
}

double TtfTextMetrics::fallback_line_height(int size) {
    return std::ceil(size * 1.2);
}

double TtfTextMetrics::width(int font, const std::string& line) {
    int f = resolve(font);
    if (line.empty()) return 0;
    if (TTF_Font* tf = impl_->get(f)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(tf, line.c_str(), &w, &h) == 0) return w;
    }
    return fallback_width(impl_->size_of(f), line);
}

double TtfTextMetrics::line_height(int font) {
    int f = resolve(font);
    if (TTF_Font* tf = impl_->get(f)) return TTF_FontLineSkip(tf);
    return fallback_line_height(impl_->size_of(f));
}

}  // namespace eng
