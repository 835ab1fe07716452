// Drawing kit shared by the art generators: colours, an anti-aliased canvas, frame strips, fonts.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// A colour with channels and alpha from 0 to 1, the colour not multiplied by the alpha; opaque
// unless told otherwise.
struct C {
    double r, g, b, a = 1;
};
// Takes 0xRRGGBB: 0xC9A14A gives 201/255, 161/255 and 74/255, about 0.79, 0.63 and 0.29. Bits
// above the lowest 24 are dropped.
inline C rgb(unsigned hex, double a = 1) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, a};
}
// Linear in all four channels, alpha included; t is not clamped, so a caller keeps it within 0 to
// 1.
inline C mix(C x, C y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline C lighter(C c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
inline C darker(C c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}

// Starts fully transparent. Every shape ends in blend, which drops pixels outside the canvas, so
// shapes may hang over its edges.
struct Canvas {
    int w, h;
    std::vector<double> px;  // straight (not premultiplied) rgba
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {}
    void blend(int x, int y, C c, double cover = 1) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        double a = c.a * cover;
        if (a <= 0) return;
        double* p = &px[(size_t(y) * w + x) * 4];
        // Source-over blending; dividing by the new alpha keeps the stored colour straight.
        // Half-opaque white over opaque black gives 0.5 at alpha 1, while over an empty pixel it
        // stays pure white at alpha 0.5.
        double oa = p[3], na = a + oa * (1 - a);
        if (na <= 0) return;
        p[0] = (c.r * a + p[0] * oa * (1 - a)) / na;
        p[1] = (c.g * a + p[1] * oa * (1 - a)) / na;
        p[2] = (c.b * a + p[2] * oa * (1 - a)) / na;
        p[3] = na;
    }
    // Coverage of a rounded rectangle at a pixel centre, 4x4 supersampled.
    static double rr_cover(double px_, double py_, double x0, double y0, double x1, double y1, double r) {
        int in = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                // px_ and py_ are the pixel's top-left corner; the samples lie 0.125, 0.375, 0.625
                // and 0.875 into it.
                double x = px_ + (sx + 0.5) / 4, y = py_ + (sy + 0.5) / 4;
                if (x < x0 || x > x1 || y < y0 || y > y1) continue;
                // The nearest point of the rectangle shrunk by r. Beside a straight edge it is at
                // most r away, so only the corners are really cut. std::clamp needs r to be no
                // more than half of either side.
                double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ++in;
            }
        return in / 16.0;
    }
    // The gradient runs by row from top to bottom; the floor of 1 on the height avoids dividing by
    // zero for a flat rectangle.
    void round_rect(double x0, double y0, double x1, double y1, double r, C top, C bottom) {
        for (int y = int(y0); y <= int(y1); ++y)
            for (int x = int(x0); x <= int(x1); ++x) {
                double cov = rr_cover(x, y, x0, y0, x1, y1, r);
                if (cov > 0)
                    blend(x, y, mix(top, bottom, std::clamp((y - y0) / std::max(1.0, y1 - y0), 0.0, 1.0)),
                          cov);
            }
    }
    void frame_rect(double x0, double y0, double x1, double y1, double r, double t, C c) {
        for (int y = int(y0); y <= int(y1); ++y)
            for (int x = int(x0); x <= int(x1); ++x) {
                double outer = rr_cover(x, y, x0, y0, x1, y1, r);
                // The inner outline is inset by t with its radius cut by the same amount, so the
                // ring keeps its width round the corners. Subtracting the coverages smooths both
                // edges and leaves the middle at 1 - 1 = 0.
                double inner = rr_cover(x, y, x0 + t, y0 + t, x1 - t, y1 - t, std::max(0.0, r - t));
                if (outer - inner > 0) blend(x, y, c, outer - inner);
            }
    }
    // Even-odd polygon fill, 4x4 supersampled.
    void poly(const std::vector<std::pair<double, double>>& pts, C c) {
        // Starts beyond any real coordinate, so the first point replaces them; with no points the
        // loops below never run.
        double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
        for (auto& p : pts)
            minx = std::min(minx, p.first), maxx = std::max(maxx, p.first), miny = std::min(miny, p.second),
            maxy = std::max(maxy, p.second);
        for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y)
            for (int x = int(std::floor(minx)); x <= int(std::ceil(maxx)); ++x) {
                int in = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        double X = x + (sx + 0.5) / 4, Y = y + (sy + 0.5) / 4;
                        bool inside = false;
                        // j trails i and starts at the last point, which closes the outline
                        // without repeating the first one.
                        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                            auto [xi, yi] = pts[i];
                            auto [xj, yj] = pts[j];
                            // Counts the edges crossed to the right of the sample. The first test
                            // also rules out level edges, so yj - yi is never zero in the
                            // division.
                            if ((yi > Y) != (yj > Y) && X < (xj - xi) * (Y - yi) / (yj - yi) + xi)
                                inside = !inside;
                        }
                        in += inside;
                    }
                if (in) blend(x, y, c, in / 16.0);
            }
    }
    // A polygon of 48 sides; at radius 20 it strays less than 0.05 pixel from a true circle.
    void disk(double cx, double cy, double r, C c) {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < 48; ++i)
            p.push_back({cx + r * std::cos(i * M_PI / 24), cy + r * std::sin(i * M_PI / 24)});
        poly(p, c);
    }
    void line(double x0, double y0, double x1, double y1, double t, C c) {
        double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
        // Half the thickness along the line's normal: from (0,0) to (10,0) with t = 2 the corners
        // lie at y = 1 and y = -1. The two ends must differ, since l divides.
        double nx = -dy / l * t / 2, ny = dx / l * t / 2;
        poly({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
    }
    void star(double cx, double cy, double ro, double ri, C c) {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < 10; ++i) {
            // Starts straight up, as y grows downwards, and steps 36 degrees, alternating the
            // outer and inner radius for five points.
            double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? ri : ro;
            p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        poly(p, c);
    }
    void text(TTF_Font* f, const std::string& s, double cx, double cy, C c) {
        SDL_Color white{255, 255, 255, 255};
        // Rendered in white because only the alpha is used, as coverage; the colour comes from c.
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), white);
        // Text that cannot be rendered is left out without a message.
        if (!t) return;
        // Fixes the byte order as R, G, B, A on any machine, so p[3] below is the alpha.
        SDL_Surface* a = SDL_ConvertSurfaceFormat(t, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(t);
        int ox = int(std::lround(cx - a->w / 2.0)), oy = int(std::lround(cy - a->h / 2.0));
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
                Uint8* p = (Uint8*)a->pixels + y * a->pitch + x * 4;
                if (p[3]) blend(ox + x, oy + y, c, p[3] / 255.0);
            }
        SDL_FreeSurface(a);
    }
    // Text with a dark one-pixel shadow, so it reads on any button colour.
    void label(TTF_Font* f, const std::string& s, double cx, double cy, C c = rgb(0xFFFFFF)) {
        text(f, s, cx + 1, cy + 1, rgb(0x000000, 0.7));
        text(f, s, cx, cy, c);
    }
    void paste(const Canvas& o, int ox, int oy) {
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) {
                const double* p = &o.px[(size_t(y) * o.w + x) * 4];
                // The source alpha goes in as the coverage with the colour's own alpha at 1, so it
                // counts once.
                if (p[3] > 0) blend(ox + x, oy + y, {p[0], p[1], p[2], 1}, p[3]);
            }
    }
    bool save(const std::string& path) const {
        std::vector<Uint8> b(size_t(w) * h * 4);
        // Clamped before the cast, as a value outside 0 to 255 would wrap; 0.5 becomes 128.
        for (size_t i = 0; i < b.size(); ++i) b[i] = Uint8(std::lround(std::clamp(px[i], 0.0, 1.0) * 255));
        // The surface borrows b's memory instead of copying it, so b has to live until the PNG is
        // written.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(b.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
        if (s) SDL_FreeSurface(s);
        if (!ok) std::fprintf(stderr, "cannot save %s: %s\n", path.c_str(), SDL_GetError());
        return ok;
    }
};

// A strip of frames.
struct Strip {
    // Frames lie side by side on one canvas: three frames of 40 by 50 make it 120 by 50.
    int fw, fh, n;
    Canvas c;
    Strip(int fw_, int fh_, int n_) : fw(fw_), fh(fh_), n(n_), c(fw_ * n_, fh_) {}
};

// Opens the font anew on each call. The caller checks for null, closes it with TTF_CloseFont, and
// must have run TTF_Init before.
inline TTF_Font* F(int size, bool bold = true) {
    TTF_Font* f = TTF_OpenFont(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                    : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               size);
    if (!f) std::fprintf(stderr, "font: %s\n", TTF_GetError());
    return f;
}
