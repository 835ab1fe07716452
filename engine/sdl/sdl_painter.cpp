/*
 * Turns a frame's draw commands into textured or plain triangles on an SDL renderer. Each command
 * is paired with a transform (scale, offset and perhaps a clip) for its view, for the plain
 * picture or for the screen layer; the shape methods work in the command's own units, and the
 * transform is applied when a vertex is queued. The queue is shared, so every shape flushes it
 * before the next one needs another texture or blend mode. Images, rendered text lines and
 * enlarged fonts are cached on first use, failures included; new assets empty these caches, and
 * end_frame drops texts not drawn lately.
 */
#include "engine/sdl/sdl_painter.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game.hpp"

namespace eng {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Splits 0xRRGGBB into channels; alpha is clamped to 0..1 first, so 0.5 gives 128 and anything
// above 1 gives 255.
SDL_Color col(Colour c, double alpha) {
    return SDL_Color{Uint8((c >> 16) & 255), Uint8((c >> 8) & 255), Uint8(c & 255),
                     Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}

SDL_Color mix(SDL_Color a, SDL_Color b, double t) {
    // The difference is taken in double, so fading from a brighter to a darker channel works too;
    // t must lie in 0..1 for the result to fit a byte.
    auto m = [t](Uint8 x, Uint8 y) { return Uint8(std::lround(x + (double(y) - x) * t)); };
    return SDL_Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The sprite's own colour tinted by the blend colour, as the image would be.
Colour multiply(Colour a, Colour b) {
    // Adding 127 before the division rounds to the nearest value, and white as either factor
    // leaves the other colour unchanged: (255 * b + 127) / 255 = b.
    auto ch = [&](int s) { return Colour((((a >> s) & 255) * ((b >> s) & 255) + 127) / 255) << s; };
    return ch(16) | ch(8) | ch(0);
}

// f must lie in 0..1, or a channel could spill into its neighbour. At 0.55 a channel of 200
// becomes 110.
Colour darker(Colour c, double f) {
    auto ch = [&](int s) { return Colour(std::lround(((c >> s) & 255) * f)) << s; };
    return ch(16) | ch(8) | ch(0);
}

// Turns a point of a shape drawn at (x, y) with scale and angle (degrees, counter-clockwise on screen).
struct Placement {
    double x, y, xs, ys, ca, sa;
    Placement(double px, double py, double xscale, double yscale, double angle)
        : x(px), y(py), xs(xscale), ys(yscale) {
        double a = angle * kPi / 180.0;
        ca = std::cos(a), sa = std::sin(a);
        // sin and cos of a full turn come out slightly off in floating point; exact values keep
        // unrotated shapes square to the pixels.
        if (std::fmod(angle, 360.0) == 0) ca = 1, sa = 0;
    }
    std::pair<double, double> at(double lx, double ly) const {
        lx *= xs, ly *= ys;
        // Screen y grows downwards, hence the minus sign: at 90 degrees the local point (10, 0)
        // lands at (x, y - 10), straight above the origin.
        return {x + lx * ca + ly * sa, y - lx * sa + ly * ca};
    }
};

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, TtfTextMetrics& metrics, AssetFiles files)
    : r_(renderer), metrics_(metrics), files_(std::move(files)) {}

// Cached entries may hold null where loading failed, so each is tested. This must run while the
// renderer and SDL_ttf are still up, because it hands textures and fonts back to them.
SdlPainter::~SdlPainter() {
    for (auto& [id, t] : images_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [key, t] : texts_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    if (dot_) SDL_DestroyTexture(dot_);
    for (auto& [key, f] : sized_fonts_)
        if (f) TTF_CloseFont(f);
}

// The images are cached by sprite number, which may mean another picture in the new assets, so all
// go. Remembered failures go with them and are tried again.
void SdlPainter::set_assets(const Assets* assets) {
    assets_ = assets;
    for (auto& [id, t] : images_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    images_.clear();
    // Font numbers may mean other fonts now.
    for (auto& [key, t] : texts_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    texts_.clear();
    for (auto& [key, f] : sized_fonts_)
        if (f) TTF_CloseFont(f);
    sized_fonts_.clear();
}

void SdlPainter::paint(const Frame& f, int pw, int ph) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // The renderer may still hold a clip from earlier drawing; clipped_ mirrors its state and has
    // to change together with it, or set_clip would skip a call it needs.
    SDL_RenderSetClipRect(r_, nullptr);
    clipped_ = false;
    SDL_Color bg = col(f.clear_colour, 1);
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r_);

    std::array<Xf, kViewCount> views{};
    for (int i = 0; i < kViewCount; ++i) {
        const View& v = f.views[size_t(i)];
        Xf& xf = views[size_t(i)];
        if (v.view.w <= 0 || v.view.h <= 0) continue;
        xf.sx = v.port.w / v.view.w;
        xf.sy = v.port.h / v.view.h;
        // Chosen so that the view's left edge lands on the port's left edge. A view at x 100, 320
        // wide, in a port at 0, 640 wide, has scale 2 and offset -200, so room x 150 is drawn at
        // 100.
        xf.ox = v.port.x - v.view.x * xf.sx;
        xf.oy = v.port.y - v.view.y * xf.sy;
        xf.clip = true;
        xf.clip_rect = SDL_Rect{int(std::floor(v.port.x)), int(std::floor(v.port.y)),
                                int(std::ceil(v.port.w)), int(std::ceil(v.port.h))};
    }
    Xf plain;
    for (const DrawCmd& c : f.list.cmds) {
        if (c.gui) continue;
        // With views off, or a view number out of range, a command is drawn through the plain
        // transform. Commands of a view without area are dropped, since no scale was worked out
        // for it.
        if (f.views_enabled && c.view >= 0 && c.view < kViewCount) {
            const View& v = f.views[size_t(c.view)];
            if (v.view.w <= 0 || v.view.h <= 0) continue;
            paint_cmd(c, views[size_t(c.view)]);
        } else {
            paint_cmd(c, plain);
        }
    }
    // The screen layer comes last whatever order it was recorded in.
    Xf gui;
    // Stretches the screen layer over the whole picture: a layer 640 wide on a 1280 wide picture
    // gets scale 2. A layer without a size is drawn unscaled.
    gui.sx = f.gui_width > 0 ? double(pw) / f.gui_width : 1;
    gui.sy = f.gui_height > 0 ? double(ph) / f.gui_height : 1;
    for (const DrawCmd& c : f.list.cmds)
        if (c.gui) paint_cmd(c, gui);
    // Takes off the last command's clip so that it does not cut what is drawn on this renderer
    // next.
    SDL_RenderSetClipRect(r_, nullptr);
    clipped_ = false;
}

// Unlike paint, this clears nothing and draws every command as screen layer, whatever its gui flag
// says, so the target keeps the picture underneath.
void SdlPainter::paint_overlay(const std::vector<DrawCmd>& cmds, int gui_w, int gui_h, int pw, int ph) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r_, nullptr);
    clipped_ = false;
    Xf gui;
    gui.sx = gui_w > 0 ? double(pw) / gui_w : 1;
    gui.sy = gui_h > 0 ? double(ph) / gui_h : 1;
    for (const DrawCmd& c : cmds) paint_cmd(c, gui);
}

void SdlPainter::end_frame() {
    ++frame_;
    // Counters and timers make new texts every frame; keep only what was drawn recently.
    if (texts_.size() > 256) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            // Age is counted in calls of end_frame: 90 is three seconds at one call per frame and
            // 30 frames a second. A small cache is not swept, so old texts may stay in it.
            if (it->second.used < frame_ - 90) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SdlPainter::set_clip(const Xf& xf) {
    // The clip is sent to the renderer only when it differs from the one in force, as runs of
    // commands in one view share it.
    if (!xf.clip) {
        if (clipped_) SDL_RenderSetClipRect(r_, nullptr);
        clipped_ = false;
        return;
    }
    const SDL_Rect& c = xf.clip_rect;
    if (clipped_ && c.x == clip_rect_.x && c.y == clip_rect_.y && c.w == clip_rect_.w && c.h == clip_rect_.h)
        return;
    SDL_RenderSetClipRect(r_, &c);
    clip_rect_ = c;
    clipped_ = true;
}

void SdlPainter::paint_cmd(const DrawCmd& c, const Xf& xf) {
    // Must come before the drawing, because each shape flushes its triangles inside its own
    // method.
    set_clip(xf);
    switch (c.kind) {
        case DrawKind::Sprite:
            sprite(c, xf, false);
            break;
        case DrawKind::SpritePart:
            sprite(c, xf, true);
            break;
        case DrawKind::Text:
            text(c, xf);
            break;
        case DrawKind::Rect:
            rect(c, xf);
            break;
        case DrawKind::RoundRect:
            round_rect(c, xf);
            break;
        case DrawKind::Line:
            line(c.x, c.y, c.x2, c.y2, c.width, col(c.colour, c.alpha), xf);
            break;
        case DrawKind::Arrow:
            arrow(c, xf);
            break;
        case DrawKind::Circle:
            circle(c, xf);
            break;
        case DrawKind::HealthBar:
            health_bar(c, xf);
            break;
        case DrawKind::Particle:
            particle(c, xf);
            break;
        case DrawKind::Gradient:
            gradient(c, xf);
            break;
    }
}

// ---- geometry

double SdlPainter::hairline(double w, const Xf& xf) {
    double s = std::min(std::fabs(xf.sx), std::fabs(xf.sy));
    return s > 0 ? std::max(w, 1.0 / s) : w;
}

void SdlPainter::vertex(double x, double y, SDL_Color c, const Xf& xf, float u, float v) {
    SDL_Vertex vx;
    // The only place where the transform is applied to a shape's points; callers pass
    // untransformed coordinates.
    vx.position = SDL_FPoint{float(xf.ox + x * xf.sx), float(xf.oy + y * xf.sy)};
    vx.color = c;
    vx.tex_coord = SDL_FPoint{u, v};
    verts_.push_back(vx);
}

// Draws everything queued as separate triangles with one texture, null for plain colour, then
// empties the queue. Vertices meant for different textures must not be queued together.
void SdlPainter::flush(SDL_Texture* tex) {
    if (verts_.empty()) return;
    SDL_RenderGeometry(r_, tex, verts_.data(), int(verts_.size()), nullptr, 0);
    verts_.clear();
}

void SdlPainter::quad(const double (&px)[4], const double (&py)[4], const SDL_Color (&c)[4], const Xf& xf,
                      SDL_Texture* tex, const float (&u)[4], const float (&v)[4]) {
    // The corners come in order round the shape and are cut along the diagonal from 0 to 2. Each
    // vertex has its own colour, so a quad can shade between its corners.
    for (int i : {0, 1, 2, 0, 2, 3}) vertex(px[i], py[i], c[i], xf, u[i], v[i]);
    flush(tex);
}

void SdlPainter::fill_rect(double x1, double y1, double x2, double y2, SDL_Color c, const Xf& xf) {
    double px[4] = {x1, x2, x2, x1}, py[4] = {y1, y1, y2, y2};
    SDL_Color cs[4] = {c, c, c, c};
    quad(px, py, cs, xf);
}

void SdlPainter::fan(double cx, double cy, const Pts& rim, SDL_Color centre, SDL_Color edge, const Xf& xf) {
    size_t n = rim.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& a = rim[i];
        // The index wraps, so the last rim point joins the first and a rim of 10 points gives 10
        // triangles. Every rim edge must be in plain sight of the centre, as it is for circles,
        // stars and rounded boxes.
        const auto& b = rim[(i + 1) % n];
        vertex(cx, cy, centre, xf);
        vertex(a.first, a.second, edge, xf);
        vertex(b.first, b.second, edge, xf);
    }
    flush(nullptr);
}

void SdlPainter::line(double x1, double y1, double x2, double y2, double w, SDL_Color c, const Xf& xf) {
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    w = hairline(w, xf);
    // Without a length there is no direction to build the sides from, and dividing by len would
    // fail, so a dot as wide as the line is drawn instead.
    if (len <= 0) {
        fill_rect(x1 - w / 2, y1 - w / 2, x1 + w / 2, y1 + w / 2, c, xf);
        return;
    }
    // Half the width along the normal: a line from (0, 0) to (10, 0) with width 2 becomes a box
    // from y -1 to y 1.
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    double px[4] = {x1 + nx, x2 + nx, x2 - nx, x1 - nx}, py[4] = {y1 + ny, y2 + ny, y2 - ny, y1 - ny};
    SDL_Color cs[4] = {c, c, c, c};
    quad(px, py, cs, xf);
}

void SdlPainter::polyline(const Pts& pts, bool closed, double w, SDL_Color c, const Xf& xf) {
    size_t n = pts.size();
    if (n < 2) return;
    // An open line has n - 1 segments and a closed one n: four closed points run i from 0 to 3,
    // and the last segment leads back to point 0.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % n];
        line(a.first, a.second, b.first, b.second, w, c, xf);
    }
}

// ---- sprites

SdlPainter::Tex* SdlPainter::image(int sprite) {
    auto it = images_.find(sprite);
    // An entry without a texture means loading failed before, so a missing file is looked for and
    // reported only once until the assets change.
    if (it != images_.end()) return it->second.tex ? &it->second : nullptr;
    Tex t;
    const SpriteInfo* info = assets_ ? assets_->sprite_info(sprite) : nullptr;
    if (info && !info->file.empty()) {
        std::string path = files_.path(info->file);
        t.tex = IMG_LoadTexture(r_, path.c_str());
        if (t.tex) {
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
            SDL_QueryTexture(t.tex, nullptr, nullptr, &t.w, &t.h);
        } else {
            files_.report_missing(path, "a sprite is drawn as a box");
        }
    }
    auto& slot = images_[sprite] = t;
    return slot.tex ? &slot : nullptr;
}

void SdlPainter::sprite(const DrawCmd& c, const Xf& xf, bool stretched) {
    const SpriteInfo* info = assets_ ? assets_->sprite_info(c.sprite) : nullptr;
    if (!info) return;
    double w = info->width, h = info->height;
    double px[4], py[4];
    if (stretched) {
        // A stretched sprite fills the box between its two points, without origin, scale or angle;
        // swapped points mirror the picture.
        double xs[4] = {c.x, c.x2, c.x2, c.x}, ys[4] = {c.y, c.y, c.y2, c.y2};
        std::copy(xs, xs + 4, px), std::copy(ys, ys + 4, py);
    } else {
        if (w <= 0 || h <= 0) return;
        Placement pl(c.x, c.y, c.xscale, c.yscale, c.angle);
        // The corners are measured from the origin, which is the point that lands on (x, y) and
        // about which the sprite turns: a width of 32 with origin 16 runs from -16 to 16.
        double lx[4] = {-info->origin_x, w - info->origin_x, w - info->origin_x, -info->origin_x};
        double ly[4] = {-info->origin_y, -info->origin_y, h - info->origin_y, h - info->origin_y};
        for (int i = 0; i < 4; ++i) std::tie(px[i], py[i]) = pl.at(lx[i], ly[i]);
    }

    SDL_Texture* tex = nullptr;
    float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    if (info->captured) {
        auto it = captures_.find(info->capture_slot);
        // A capture that is not there draws nothing, whereas a sprite without an image falls
        // through to the coloured box below.
        if (it == captures_.end()) return;
        tex = it->second;
    } else if (Tex* t = image(c.sprite)) {
        tex = t->tex;
        // Frames stand left to right in the image, in rows when it is narrower than all of them.
        int fw = w > 0 ? int(w) : t->w, fh = h > 0 ? int(h) : t->h;
        int cols = std::max(1, t->w / std::max(1, fw));
        // A frame number past the end wraps round, and a negative one counts as 0: with 8 frames,
        // 9 shows frame 1.
        int f = std::max(0, c.frame) % std::max(1, info->frames);
        // In an image 256 wide with frames of 64 there are 4 columns, so frame 6 sits in column 2
        // of row 1 and u0 is 128 / 256 = 0.5.
        float u0 = float((f % cols) * fw) / t->w, v0 = float((f / cols) * fh) / t->h;
        float u1 = u0 + float(fw) / t->w, v1 = v0 + float(fh) / t->h;
        float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        std::copy(us, us + 4, u), std::copy(vs, vs + 4, v);
    }
    if (tex) {
        // The vertex colour multiplies the texture, so white shows the picture as it is and alpha
        // fades it.
        SDL_Color k = col(c.colour, c.alpha);
        SDL_Color cs[4] = {k, k, k, k};
        quad(px, py, cs, xf, tex, u, v);
        return;
    }

    // No picture: the registered box in the sprite's colour with a darker rim.
    Colour body = multiply(info->colour, c.colour);
    SDL_Color k = col(body, c.alpha);
    SDL_Color cs[4] = {k, k, k, k};
    quad(px, py, cs, xf);
    polyline({{px[0], py[0]}, {px[1], py[1]}, {px[2], py[2]}, {px[3], py[3]}}, true, 1,
             col(darker(body, 0.55), c.alpha), xf);
}

// ---- text

TTF_Font* SdlPainter::sized_font(int font, int pt) {
    int f = metrics_.resolve(font);
    // The key uses the resolved number, so font numbers that resolve to the same font share one
    // open font per size. A failed opening is stored as null and not tried again.
    auto key = std::make_pair(f, pt);
    if (auto it = sized_fonts_.find(key); it != sized_fonts_.end()) return it->second;
    const FontInfo* info = assets_ ? assets_->font_info(f) : nullptr;
    // Found where the metrics find it, so a font under assets/ enlarges as well as an absolute one.
    TTF_Font* tf = info ? TTF_OpenFont(assets_->asset_path(info->file).c_str(), pt) : nullptr;
    if (tf && info->bold) TTF_SetFontStyle(tf, TTF_STYLE_BOLD);
    return sized_fonts_[key] = tf;
}

// A pt of 0 asks for the metrics' own font at its registered size. An empty line is cached without
// a texture, and the caller skips it.
SdlPainter::Tex* SdlPainter::text_texture(int font, const std::string& line, int pt) {
    int f = metrics_.resolve(font);
    auto key = std::make_tuple(f, pt, line);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        // Stamped on every hit, which is what keeps a text in use from being swept by end_frame.
        it->second.used = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    Tex t;
    t.used = frame_;
    auto* tf = pt > 0 ? sized_font(font, pt) : static_cast<TTF_Font*>(metrics_.ttf_font(font));
    if (tf && !line.empty()) {
        // Rendered white once; the colour comes from the vertices, so every colour shares one texture.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(tf, line.c_str(), SDL_Color{255, 255, 255, 255})) {
            t.tex = SDL_CreateTextureFromSurface(r_, s);
            t.w = s->w, t.h = s->h;
            SDL_FreeSurface(s);
            if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        }
    }
    auto& slot = texts_[key] = t;
    return slot.tex ? &slot : nullptr;
}

void SdlPainter::text(const DrawCmd& c, const Xf& xf) {
    auto lines = text_lines(c.text);
    double lh = metrics_.line_height(c.font);
    double total = lh * double(lines.size());
    double block_w = 0;
    std::vector<double> widths;
    for (const auto& l : lines) {
        widths.push_back(metrics_.width(c.font, l));
        block_w = std::max(block_w, widths.back());
    }
    auto align_x = [&](double w) {
        return c.halign == HAlign::Left ? 0.0 : c.halign == HAlign::Center ? -std::floor(w / 2) : -w;
    };
    double top = c.valign == VAlign::Top ? 0.0 : c.valign == VAlign::Middle ? -std::floor(total / 2) : -total;
    double bx = align_x(block_w);
    // At scale 1 and no angle the text sits on whole pixels, so it stays sharp.
    bool plain = c.xscale == 1 && c.yscale == 1 && std::fmod(c.angle, 360.0) == 0;
    Placement pl(plain ? std::round(c.x) : c.x, plain ? std::round(c.y) : c.y, c.xscale, c.yscale, c.angle);
    SDL_Color corner[4];
    for (int i = 0; i < 4; ++i) corner[i] = col(c.colours[size_t(i)], c.alpha);
    // The four corner colours span the whole block of lines.
    auto shade = [&](double lx, double ly) {
        double u = block_w > 0 ? std::clamp((lx - bx) / block_w, 0.0, 1.0) : 0;
        double v = total > 0 ? std::clamp((ly - top) / total, 0.0, 1.0) : 0;
        // The corners run clockwise from the top left, so 0 and 1 blend along the top, 3 and 2
        // along the bottom, and v blends the two results.
        return mix(mix(corner[0], corner[1], u), mix(corner[3], corner[2], u), v);
    };
    // Enlarged text is rendered at its shown size rather than stretched, so it stays sharp; the layout
    // still follows the metrics of the registered size.
    int pt = 0;
    double k = 1;
    const FontInfo* info = assets_ ? assets_->font_info(metrics_.resolve(c.font)) : nullptr;
    double shown = std::max(std::fabs(c.xscale * xf.sx), std::fabs(c.yscale * xf.sy));
    if (info && shown > 1.25) {
        // A size of 16 shown at scale 2 is rendered at 32 points. The size is capped at eight
        // times the registered one and at 400, and beyond that the texture is stretched.
        pt = std::min({int(std::lround(info->size * shown)), info->size * 8, 400});
        k = double(pt) / info->size;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        Tex* t = text_texture(c.font, lines[i], pt);
        if (!t) continue;
        // Dividing by k brings the larger texture back to layout units; the transform then
        // enlarges it to about one texel per pixel.
        double tw = t->w / k, th = t->h / k;
        // Each line is aligned by its own width, and its row follows from i, so a skipped empty
        // line still takes up its height.
        double lx0 = align_x(widths[i]), ly0 = top + lh * double(i);
        double lx[4] = {lx0, lx0 + tw, lx0 + tw, lx0}, ly[4] = {ly0, ly0, ly0 + th, ly0 + th};
        double px[4], py[4];
        SDL_Color cs[4];
        for (int k = 0; k < 4; ++k) {
            std::tie(px[k], py[k]) = pl.at(lx[k], ly[k]);
            cs[k] = shade(lx[k], ly[k]);
        }
        static const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        quad(px, py, cs, xf, t->tex, u, v);
    }
}

// ---- shapes

void SdlPainter::rect(const DrawCmd& c, const Xf& xf) {
    double x1 = std::min(c.x, c.x2), x2 = std::max(c.x, c.x2), y1 = std::min(c.y, c.y2),
           y2 = std::max(c.y, c.y2);
    SDL_Color k = col(c.colour, c.alpha);
    if (c.filled) {
        fill_rect(x1, y1, x2, y2, k, xf);
        return;
    }
    double w = hairline(1, xf);
    fill_rect(x1, y1, x2, y1 + w, k, xf);
    fill_rect(x1, y2 - w, x2, y2, k, xf);
    // The side strips leave out the rows already covered by the top and bottom ones, or the
    // corners of a translucent outline would be blended twice. All four strips lie inside the box.
    fill_rect(x1, y1 + w, x1 + w, y2 - w, k, xf);
    fill_rect(x2 - w, y1 + w, x2, y2 - w, k, xf);
}

void SdlPainter::gradient(const DrawCmd& c, const Xf& xf) {
    double x1 = c.x, x2 = c.x2, y1 = c.y, y2 = c.y2;
    SDL_Color k[4];
    for (int i = 0; i < 4; ++i) k[i] = col(c.colours[size_t(i)], c.alpha);
    if (c.filled) {
        // The points are not sorted here, so each colour stays with its own corner: 0 at (x, y), 1
        // at (x2, y), 2 at (x2, y2) and 3 at (x, y2).
        double px[4] = {x1, x2, x2, x1}, py[4] = {y1, y1, y2, y2};
        quad(px, py, k, xf);
        return;
    }
    // Each edge runs between the colours of its two corners.
    double w = hairline(1, xf);
    double px[4] = {x1, x2, x2, x1}, py[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        double dx = px[j] - px[i], dy = py[j] - py[i], len = std::hypot(dx, dy);
        // A box without width or height has edges of no length, for which no normal can be worked
        // out.
        if (len <= 0) continue;
        double nx = -dy / len * w, ny = dx / len * w;  // inward for this winding
        double qx[4] = {px[i], px[j], px[j] + nx, px[i] + nx}, qy[4] = {py[i], py[j], py[j] + ny, py[i] + ny};
        SDL_Color cs[4] = {k[i], k[j], k[j], k[i]};
        quad(qx, qy, cs, xf);
    }
}

void SdlPainter::round_rect(const DrawCmd& c, const Xf& xf) {
    double x1 = std::min(c.x, c.x2), x2 = std::max(c.x, c.x2), y1 = std::min(c.y, c.y2),
           y2 = std::max(c.y, c.y2);
    // Gives 7 points per corner, 28 in all, clockwise from the top right arc. The count stays the
    // same even at radius 0, where each corner's points coincide.
    auto outline = [](double ax, double ay, double bx, double by, double r) {
        Pts pts;
        const int seg = 6;
        const double corners[4][3] = {
            {bx - r, ay + r, -90}, {bx - r, by - r, 0}, {ax + r, by - r, 90}, {ax + r, ay + r, 180}};
        for (const auto& k : corners)
            for (int i = 0; i <= seg; ++i) {
                double a = (k[2] + 90.0 * i / seg) * kPi / 180.0;
                pts.push_back({k[0] + r * std::cos(a), k[1] + r * std::sin(a)});
            }
        return pts;
    };
    double half = std::min((x2 - x1) / 2, (y2 - y1) / 2);
    // A radius above half the shorter side would make the arcs overlap, so it is cut there; a box
    // 100 x 40 takes at most 20.
    double r = std::clamp(c.radius, 0.0, half);
    Pts rim = outline(x1, y1, x2, y2, r);
    if (!c.filled) {
        polyline(rim, true, 1, col(c.colour, c.alpha), xf);
        return;
    }
    if (!c.shaded) {
        SDL_Color k = col(c.colour, c.alpha);
        fan((x1 + x2) / 2, (y1 + y2) / 2, rim, k, k, xf);
        return;
    }
    // Shaded: the middle colour along the box's centre line, turning to the rim colour evenly towards
    // every edge (a fan from the centre point would show a cross).
    SDL_Color mid = col(c.colours[0], c.alpha), edge = col(c.colours[1], c.alpha);
    Pts inner = outline(x1 + half, y1 + half, x2 - half, y2 - half, 0);
    size_t n = rim.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        double px[4] = {rim[i].first, rim[j].first, inner[j].first, inner[i].first};
        double py[4] = {rim[i].second, rim[j].second, inner[j].second, inner[i].second};
        SDL_Color cs[4] = {edge, edge, mid, mid};
        quad(px, py, cs, xf);
    }
}

void SdlPainter::arrow(const DrawCmd& c, const Xf& xf) {
    SDL_Color k = col(c.colour, c.alpha);
    double dx = c.x2 - c.x, dy = c.y2 - c.y, len = std::hypot(dx, dy);
    if (len <= 0) return;
    // Here width is the length of the head, cut to the arrow's own length. From x 0 to 100 with
    // width 20 the shaft stops at 80, and the head is 20 across at its base.
    double head = std::min(c.width, len);
    double ux = dx / len, uy = dy / len;
    double bx = c.x2 - ux * head, by = c.y2 - uy * head;
    line(c.x, c.y, bx, by, 1, k, xf);
    vertex(c.x2, c.y2, k, xf);
    vertex(bx - uy * head / 2, by + ux * head / 2, k, xf);
    vertex(bx + uy * head / 2, by - ux * head / 2, k, xf);
    flush(nullptr);
}

void SdlPainter::circle(const DrawCmd& c, const Xf& xf) {
    double r = std::fabs(c.radius);
    if (r <= 0) return;
    double screen_r = r * std::max(std::fabs(xf.sx), std::fabs(xf.sy));
    // The number of sides follows the size on screen: radius 40 at scale 2 gives 80, while small
    // circles keep 16 and large ones stop at 96.
    int n = std::clamp(int(screen_r), 16, 96);
    Pts rim;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        rim.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    SDL_Color k = col(c.colour, c.alpha);
    if (c.filled)
        fan(c.x, c.y, rim, k, k, xf);
    else
        polyline(rim, true, 1, k, xf);
}

void SdlPainter::health_bar(const DrawCmd& c, const Xf& xf) {
    double x1 = std::min(c.x, c.x2), x2 = std::max(c.x, c.x2), y1 = std::min(c.y, c.y2),
           y2 = std::max(c.y, c.y2);
    // Here width is how full the bar is, in percent: 25 fills 50 units of a bar 200 wide. Values
    // outside 0..100 are clamped, and an empty bar shows only the background colour.
    double amount = std::clamp(c.width, 0.0, 100.0) / 100.0;
    fill_rect(x1, y1, x2, y2, col(c.colours[0], c.alpha), xf);
    if (amount > 0) fill_rect(x1, y1, x1 + (x2 - x1) * amount, y2, col(c.colours[3], c.alpha), xf);
    // The border is the same box drawn last as a black outline, so neither fill covers it; it
    // keeps the command's alpha.
    DrawCmd border = c;
    border.kind = DrawKind::Rect;
    border.filled = false;
    border.colour = c_black;
    rect(border, xf);
}

// Made on first use and kept until the painter goes, even across new assets. If making it fails,
// null is returned and the next call tries again.
SDL_Texture* SdlPainter::soft_dot() {
    if (dot_) return dot_;
    const int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measuring from pixel centres makes the dot symmetric about the middle of the
            // texture.
            double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
            double a = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            // Rows are found through pitch, since a surface may pad them.
            Uint8* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            // Squaring softens the edge: halfway out the alpha is 0.5 * 0.5 * 255, about 64. The
            // colour stays white so that the vertices can tint it.
            p[3] = Uint8(std::lround(a * a * 255));
        }
    dot_ = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (dot_) SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    return dot_;
}

void SdlPainter::particle(const DrawCmd& c, const Xf& xf) {
    // The engine's particle shapes (see particles.cpp): 0 disk, 1 flare, 2 star, 3 streak, 4 smoke,
    // 5 spark, 6 ring. x2, y2 is where the particle was a frame ago, for the tails.
    double r = std::max(0.5, c.radius);
    SDL_Color k = col(c.colour, c.alpha);
    switch (c.frame) {
        case 2: {
            Pts rim;
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart, starting at the top, alternate between the full
                // radius and 0.4 of it, which gives five tips.
                double a = (90 + 36.0 * i) * kPi / 180.0, rr = i % 2 ? r * 0.4 : r;
                rim.push_back({c.x + rr * std::cos(a), c.y - rr * std::sin(a)});
            }
            fan(c.x, c.y, rim, k, k, xf);
            return;
        }
        case 3:
            line(c.x2, c.y2, c.x, c.y, 1, k, xf);
            return;
        case 5:
            // Sparks glow: they add light rather than cover what is behind.
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_ADD);
            line(c.x2, c.y2, c.x, c.y, std::max(1.0, r), k, xf);
            // The spark has been flushed inside line, so the mode can go back now. It must,
            // because paint sets it only once, before all commands.
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
            return;
        case 6: {
            Pts rim;
            int n = std::clamp(int(r), 16, 64);
            for (int i = 0; i < n; ++i) {
                double a = 2 * kPi * i / n;
                rim.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
            polyline(rim, true, std::max(1.0, r / 8), k, xf);
            return;
        }
        default:
            // Disk, flare, smoke and any other number are drawn as the soft dot.
            break;
    }
    SDL_Texture* dot = soft_dot();
    if (!dot) return;
    double px[4] = {c.x - r, c.x + r, c.x + r, c.x - r}, py[4] = {c.y - r, c.y - r, c.y + r, c.y + r};
    SDL_Color cs[4] = {k, k, k, k};
    static const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    bool flare = c.frame == 1;
    // A textured quad blends by its texture's mode and not the renderer's. All particles share
    // this one texture, so the mode is put back right after the flare.
    if (flare) SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_ADD);
    quad(px, py, cs, xf, dot, u, v);
    if (flare) SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
}

}  // namespace eng
