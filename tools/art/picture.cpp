/*
 * Does the pixel work of the art build on canvases that hold four doubles from 0 to 1 per pixel,
 * with the colour not multiplied by alpha. Pictures are loaded into that form, recoloured, tinted,
 * mirrored or turned, and fit_strip finally lays the frames side by side. Wherever pixels are
 * blended, sample() weights colour by alpha and its caller divides it out again, so clear pixels
 * do not tint the edges. fit_strip measures with content_bounds and united, picks one scale and
 * one anchor for all frames, and draws each through draw_scaled.
 */
#include "tools/art/picture.hpp"

#include <array>

namespace art {

namespace {

// The package's team-colour range, darkest to lightest as the package lists it, and its reference shade.
constexpr std::array<unsigned, 19> kMagenta = {
    0xF49AC1, 0x3F0016, 0x55002A, 0x690039, 0x7B0045, 0x8C0051, 0x9E005D, 0xB10069, 0xC30074, 0xD6007F,
    0xEC008C, 0xEE3D96, 0xEF5BA1, 0xF172AC, 0xF287B6, 0xF6ADCD, 0xF8C1D9, 0xFAD5E5, 0xFDE9F1};
constexpr unsigned kReference = 0xEC008C;

double average(unsigned rgb) {
    return (((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255)) / 3.0;
}

// The shifts 16, 8 and 0 pick red, green and blue.
double channel(unsigned rgb, int shift) {
    return ((rgb >> shift) & 255) / 255.0;
}

// Premultiplied bilinear sample; outside the canvas is clear.
std::array<double, 4> sample(const Canvas& c, double x, double y) {
    // Pixel centres lie at halves, so after this shift x = 0.5 falls exactly on column 0 and x = 1
    // halfway between columns 0 and 1.
    x -= 0.5, y -= 0.5;
    // floor and not a plain cast, which would round -0.3 up to 0 and give the first column a share
    // that belongs to the clear outside.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    std::array<double, 4> out{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i, sy = y0 + j;
            // A neighbour outside adds nothing while the other weights stay as they are, so the
            // picture fades out over its border.
            if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h) continue;
            double wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const double* p = &c.px[(size_t(sy) * c.w + sx) * 4];
            out[0] += p[0] * p[3] * wgt, out[1] += p[1] * p[3] * wgt, out[2] += p[2] * p[3] * wgt;
            out[3] += p[3] * wgt;
        }
    return out;
}

}  // namespace

bool load_picture(const std::string& path, Canvas* out, std::string* error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        if (error) *error = path + ": " + IMG_GetError();
        return false;
    }
    // Whatever the file's format, the bytes are now in the order R, G, B, A, which the loop below
    // relies on. The raw surface is freed before the result is tested, so both outcomes release
    // it.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        if (error) *error = path + ": " + SDL_GetError();
        return false;
    }
    Canvas c(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            double* d = &c.px[(size_t(y) * c.w + x) * 4];
            for (int k = 0; k < 4; ++k) d[k] = p[k] / 255.0;
        }
    SDL_FreeSurface(s);
    *out = std::move(c);
    return true;
}

void recolour_team(Canvas& c, const TeamColour& team) {
    const double ref = average(kReference);
    for (size_t i = 0; i < c.px.size(); i += 4) {
        // Rounding restores the loaded byte, since dividing by 255 and multiplying again can land
        // just below it. Colours off the list are left alone, and alpha is never changed.
        unsigned rgb = (unsigned(std::lround(c.px[i] * 255)) << 16) |
                       (unsigned(std::lround(c.px[i + 1] * 255)) << 8) |
                       unsigned(std::lround(c.px[i + 2] * 255));
        if (std::find(kMagenta.begin(), kMagenta.end(), rgb) == kMagenta.end()) continue;
        double a = average(rgb);
        for (int k = 0; k < 3; ++k) {
            int shift = 16 - 8 * k;
            double mid = channel(team.mid, shift), lo = channel(team.min, shift),
                   hi = channel(team.max, shift);
            // Two straight ramps meet at the reference shade: average 0 gives the team's min, ref
            // its mid and 255 its max. A shade half as bright as the reference lands halfway
            // between min and mid.
            c.px[i + k] = a <= ref ? lo + (mid - lo) * a / ref : mid + (hi - mid) * (a - ref) / (255 - ref);
        }
    }
}

Canvas mirrored(const Canvas& c) {
    Canvas m(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            for (int k = 0; k < 4; ++k)
                m.px[(size_t(y) * c.w + x) * 4 + k] = c.px[(size_t(y) * c.w + (c.w - 1 - x)) * 4 + k];
    return m;
}

Canvas turned(const Canvas& c, double degrees, double px, double py, int* grow) {
    // Half the diagonal on each side is room enough for any turn about the centre. A 30 by 40
    // picture has a diagonal of 50, so it grows by 25 per side to 80 by 90.
    int g = int(std::ceil(std::hypot(c.w, c.h) / 2));
    Canvas t(c.w + 2 * g, c.h + 2 * g);
    double a = degrees * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) {
            // Back from the turned picture into the source.
            double dx = x + 0.5 - g - px, dy = y + 0.5 - g - py;
            // Walking over the target and looking back into the source leaves no holes. Positive
            // degrees turn clockwise: at 90, the target pixel one to the right of the pivot reads
            // the source one above it.
            double sx = px + dx * ca + dy * sa, sy = py - dx * sa + dy * ca;
            auto s = sample(c, sx, sy);
            // Skipping clear samples also keeps the division by alpha below from dividing by zero.
            if (s[3] <= 0) continue;
            double* d = &t.px[(size_t(y) * t.w + x) * 4];
            d[0] = s[0] / s[3], d[1] = s[1] / s[3], d[2] = s[2] / s[3], d[3] = s[3];
        }
    if (grow) *grow = g;
    return t;
}

void multiply(Canvas& c, C by) {
    for (size_t i = 0; i < c.px.size(); i += 4)
        c.px[i] *= by.r, c.px[i + 1] *= by.g, c.px[i + 2] *= by.b, c.px[i + 3] *= by.a;
}

Bounds content_bounds(const Canvas& c, double min_alpha) {
    // The box starts inside out, so the first visible pixel sets all four sides. Both ends are
    // inclusive: a lone pixel at 3, 5 gives 3, 5, 3, 5, and the width is x1 - x0 + 1.
    Bounds b{c.w, c.h, -1, -1};
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.px[(size_t(y) * c.w + x) * 4 + 3] >= min_alpha)
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x),
                b.y1 = std::max(b.y1, y);
    return b.empty() ? Bounds{} : b;
}

Bounds united(Bounds a, Bounds b) {
    // An empty box has no real corners, so it must not take part in the min and max.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void draw_scaled(Canvas& dst, const Canvas& src, double dx, double dy, double scale) {
    if (scale <= 0) return;
    // Enough sub-samples per target pixel to cover the source pixels under it.
    int n = std::clamp(int(std::ceil(2 / scale)), 2, 8);
    // Only target pixels that the scaled source can touch are visited, held inside dst so that a
    // source hanging over the edge is cut there.
    int x0 = std::max(0, int(std::floor(dx))), y0 = std::max(0, int(std::floor(dy)));
    int x1 = std::min(dst.w - 1, int(std::ceil(dx + src.w * scale))),
        y1 = std::min(dst.h - 1, int(std::ceil(dy + src.h * scale)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            std::array<double, 4> acc{0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    // Sub-samples sit in the middle of their share of the pixel: for n = 2 at 0.25
                    // and 0.75. At half size n is 4, so 16 samples are averaged.
                    double sx = (x + (i + 0.5) / n - dx) / scale, sy = (y + (j + 0.5) / n - dy) / scale;
                    auto s = sample(src, sx, sy);
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                }
            double a = acc[3] / (n * n);
            // Drops barely visible pixels and also keeps acc[3] from being zero in the divisions
            // below.
            if (a <= 0.002) continue;
            dst.blend(x, y, {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 1}, std::min(1.0, a));
        }
}

Canvas fit_strip(const std::vector<Canvas>& frames, int fw, int fh, double ox, double oy, Anchor anchor,
                 double shrink, bool clip) {
    Canvas strip(fw * int(frames.size()), fh);
    Bounds all;
    // One box around all frames leads to one scale and one anchor, so the figure does not jump or
    // change size between frames.
    for (const Canvas& f : frames) all = united(all, content_bounds(f));
    // With clip the first frame alone sets the size, and larger frames are cut at their cell's
    // edge.
    if (clip && !frames.empty()) all = content_bounds(frames.front());
    if (all.empty()) return strip;
    double ax, ay, tx, ty;
    if (anchor == Anchor::Feet) {
        // The middle comes from the first frame, so an arm or weapon stretched out later does not
        // shift the figure sideways. The ground line is the lowest point of all frames. Both are
        // laid on the sprite's origin.
        Bounds first = content_bounds(frames.front());
        if (first.empty()) first = all;
        ax = (first.x0 + first.x1 + 1) / 2.0, ay = all.y1 + 1;
        tx = ox, ty = oy;
    } else if (anchor == Anchor::Centre) {
        ax = (all.x0 + all.x1 + 1) / 2.0, ay = (all.y0 + all.y1 + 1) / 2.0;
        tx = fw / 2.0, ty = fh / 2.0;
    } else {
        ax = all.x0, ay = all.y0, tx = 0, ty = 0;
    }
    // The largest scale at which every side of all frames stays inside the frame around the anchor.
    double s = 1e9;
    // A side with no extent sets no limit and is not divided by. With the corner anchor that holds
    // for the left and the top.
    auto limit = [&](double room, double extent) {
        if (extent > 0) s = std::min(s, room / extent);
    };
    // For example, a cell 64 wide with its anchor at 32 and content 80 wide centred on it has 32
    // of room for 40 on each side, so the scale is at most 0.8.
    limit(tx, ax - all.x0);
    limit(fw - tx, all.x1 + 1 - ax);
    limit(ty, ay - all.y0);
    limit(fh - ty, all.y1 + 1 - ay);
    if (s > 1e8) s = 1;
    s *= shrink;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each frame is drawn in its own cell first, so what sticks out is cut and does not run
        // into the next frame.
        Canvas cell(fw, fh);
        // The offset puts the anchor on its target: with ax = 60, s = 0.8 and tx = 32 it is -16,
        // and 60 * 0.8 - 16 is 32 again.
        draw_scaled(cell, frames[i], tx - ax * s, ty - ay * s, s);
        strip.paste(cell, int(i) * fw, 0);
    }
    return strip;
}

}  // namespace art
