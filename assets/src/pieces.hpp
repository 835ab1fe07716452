// The pictures no package offers, drawn with the art kit in the main page's style: the fortress, tower
// and wall, pitch, buttons, panels and the fields' backgrounds (their ground laid from package tiles).
#pragma once

#include <functional>
#include <map>

#include "art_kit.hpp"
#include "tools/art/picture.hpp"

namespace pieces {

using art::draw_scaled;

// Reads a package picture by its path under the package's folder; false when it is not there.
using Loader = std::function<bool(const std::string&, Canvas*)>;

// The frame size and count a piece is drawn for (the registered ones).
struct Size {
    int w, h, frames;
};

using Piece = std::function<Canvas(const Size&, const Loader&)>;

inline C kInk = rgb(0xFFF4D8);

// A wide button: shadow, gradient body, rim, the label; pressed ones sit a pixel lower and darker.
inline void button(Canvas& c, int ox, int w, int h, C base, const std::string& label, bool pressed) {
    C b = pressed ? darker(base, 0.25) : base;
    double d = pressed ? 1 : 0;
    c.round_rect(ox + 1, 2, ox + w - 2, h - 1, 8, rgb(0x000000, 0.45), rgb(0x000000, 0.45));
    c.round_rect(ox + 1, 1 + d, ox + w - 3, h - 3 + d, 8, lighter(b, 0.3), darker(b, 0.35));
    c.frame_rect(ox + 1, 1 + d, ox + w - 3, h - 3 + d, 8, 2,
                 pressed ? darker(base, 0.6) : lighter(base, 0.5));
    if (!label.empty()) {
        // The largest size at which the label keeps clear of the rim.
        for (int size = std::clamp(h / 3, 9, 20); size >= 7; --size) {
            TTF_Font* f = F(size);
            if (!f) break;
            int tw = 0, th = 0;
            TTF_SizeUTF8(f, label.c_str(), &tw, &th);
            if (tw <= w - 18 || size == 7) c.label(f, label, ox + (w - 2) / 2.0, (h - 2) / 2.0 + d, kInk);
            TTF_CloseFont(f);
            if (tw <= w - 18) break;
        }
    }
}

// Frames alternate up and pressed (0 up, 1 pressed, 2 up, 3 pressed).
inline Piece buttons(unsigned base, std::string label) {
    return [base, label](const Size& s, const Loader&) {
        Canvas c(s.w * s.frames, s.h);
        for (int k = 0; k < s.frames; ++k) button(c, k * s.w, s.w, s.h, rgb(base), label, k % 2 == 1);
        return c;
    };
}

inline Canvas pause_button(const Size& s, const Loader& l) {
    Canvas c = buttons(0x5A6470, "")(s, l);
    for (int k = 0; k < s.frames; ++k) {
        double ox = k * s.w, d = k % 2;
        c.round_rect(ox + s.w * 0.32, s.h * 0.28 + d, ox + s.w * 0.44, s.h * 0.68 + d, 1.5, kInk, kInk);
        c.round_rect(ox + s.w * 0.53, s.h * 0.28 + d, ox + s.w * 0.65, s.h * 0.68 + d, 1.5, kInk, kInk);
    }
    return c;
}

// Stone blocks in courses, each block a little lighter or darker.
inline void masonry(Canvas& c, double x0, double y0, double x1, double y1, C stone, int seed) {
    c.round_rect(x0, y0, x1, y1, 0, lighter(stone, 0.05), darker(stone, 0.2));
    int row = 0;
    for (double y = y0; y < y1; y += 12, ++row) {
        double off = row % 2 ? 0 : 9;
        for (double x = x0 - off; x < x1; x += 18) {
            double bx0 = std::max(x0, x + 1), bx1 = std::min(x1, x + 17), by1 = std::min(y1, y + 11);
            if (bx1 - bx0 < 2) continue;
            double t = ((int(x * 7 + y * 13) + seed * 31) % 9) / 30.0 - 0.15;
            c.round_rect(bx0, y + 1, bx1, by1, 1.5, t > 0 ? lighter(stone, t) : darker(stone, -t),
                         darker(stone, 0.25 - t / 2));
        }
    }
}

inline void battlements(Canvas& c, double x0, double x1, double y, C stone) {
    for (double x = x0; x + 10 <= x1 + 0.5; x += 16) {
        c.round_rect(x, y, x + 10, y + 12, 1, lighter(stone, 0.1), darker(stone, 0.2));
        c.frame_rect(x, y, x + 10, y + 12, 1, 1, darker(stone, 0.5));
    }
}

// The keep: stone walls, battlements where the hero stands, and the wooden door spearmen are sent out of.
inline Canvas fortress(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    C stone = rgb(0x8C8478);
    // a tower on each side, the wall between
    masonry(c, 4, 30, s.w - 4, s.h - 2, stone, 1);
    masonry(c, 0, 14, 34, s.h - 2, darker(stone, 0.08), 2);
    masonry(c, s.w - 34, 14, s.w, s.h - 2, darker(stone, 0.08), 3);
    battlements(c, 0, 34, 2, stone);
    battlements(c, s.w - 34, s.w, 2, stone);
    battlements(c, 38, s.w - 38, 18, stone);
    c.frame_rect(4, 30, s.w - 4, s.h - 2, 0, 1, darker(stone, 0.5));
    // arrow slits
    for (double x : {14.0, s.w - 20.0})
        for (double y : {50.0, 100.0}) c.round_rect(x, y, x + 5, y + 20, 2, rgb(0x1A1612), rgb(0x2A2420));
    // the door: an arch of dark oak with iron bands, in the middle of the foot of the wall
    double dx0 = s.w / 2.0 - 22, dx1 = s.w / 2.0 + 22, dy0 = s.h - 78, dy1 = s.h - 3;
    c.round_rect(dx0 - 5, dy0 - 5, dx1 + 5, dy1, 22, rgb(0x5A5248), rgb(0x4A4238));
    c.round_rect(dx0, dy0, dx1, dy1, 20, rgb(0x7A4E26), rgb(0x4E3016));
    for (double x = dx0 + 7; x < dx1; x += 9) c.line(x, dy0 + 6, x, dy1, 1, rgb(0x2E1C0C, 0.7));
    for (double y : {dy0 + 24, dy1 - 18})
        c.round_rect(dx0 + 1, y, dx1 - 1, y + 4, 1, rgb(0x3A3A3A), rgb(0x222222));
    c.disk(dx1 - 9, dy0 + 44, 3, rgb(0xC8A040));
    // a banner over the door
    c.poly({{s.w / 2.0 - 12, 36},
            {s.w / 2.0 + 12, 36},
            {s.w / 2.0 + 12, 70},
            {s.w / 2.0, 62},
            {s.w / 2.0 - 12, 70}},
           rgb(0x2E4FA8));
    c.star(s.w / 2.0, 50, 7, 3, rgb(0xF2C230));
    return c;
}

// The tower by level: a timber frame, a stone tower, a stone tower with a catapult's arm and a flag.
inline Canvas tower(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w, top = k == 2 ? 34 : 28;
        if (k == 0) {
            C wood = rgb(0x8A5A2E);
            c.line(o + 12, s.h - 10, o + 20, top, 4, wood);
            c.line(o + s.w - 12, s.h - 10, o + s.w - 20, top, 4, wood);
            for (double y = top + 16; y < s.h - 10; y += 18) {
                c.line(o + 14, y, o + s.w - 14, y + 12, 2, darker(wood, 0.2));
                c.line(o + s.w - 14, y, o + 14, y + 12, 2, darker(wood, 0.2));
            }
            c.round_rect(o + 8, top - 8, o + s.w - 8, top + 4, 2, lighter(wood, 0.2), darker(wood, 0.2));
        } else {
            C stone = k == 1 ? rgb(0x948C80) : rgb(0xA09888);
            masonry(c, o + 10, top, o + s.w - 10, s.h - 10, stone, k);
            battlements(c, o + 7, o + s.w - 7, top - 12, stone);
            c.round_rect(o + s.w / 2.0 - 4, top + 20, o + s.w / 2.0 + 4, top + 40, 3, rgb(0x1A1612),
                         rgb(0x2A2420));
        }
        if (k == 2) {
            // the top level: a banner on its face and a red roof over the battlements
            c.poly({{o + 18, top + 46},
                    {o + s.w - 18, top + 46},
                    {o + s.w - 18, top + 76},
                    {o + s.w / 2.0, top + 68},
                    {o + 18, top + 76}},
                   rgb(0x2E4FA8));
            c.star(o + s.w / 2.0, top + 58, 6, 2.6, rgb(0xF2C230));
            c.poly({{o + 5, top - 10}, {o + s.w / 2.0, 0}, {o + s.w - 5, top - 10}}, rgb(0xA83A28));
            c.poly({{o + s.w / 2.0, 0}, {o + s.w - 5, top - 10}, {o + s.w / 2.0 + 4, top - 10}},
                   rgb(0x7A2418));
        }
        // the ground it stands on
        c.round_rect(o + 2, s.h - 12, o + s.w - 2, s.h - 4, 4, rgb(0x6A5A40), rgb(0x4A3A28));
    }
    return c;
}

// The palisade wall, whole and battered.
inline Canvas wall(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w;
        for (int i = 0; i < 4; ++i) {
            double x = o + 3 + i * 9, top = 6 + (i % 2) * 5 + (k ? (i == 2 ? 30 : i * 4) : 0);
            C wood = i % 2 ? rgb(0x8A5E34) : rgb(0x7A522C);
            c.round_rect(x, top + 6, x + 8, s.h - 4, 2, lighter(wood, 0.15), darker(wood, 0.3));
            c.poly({{x, top + 7}, {x + 4, top}, {x + 8, top + 7}}, lighter(wood, 0.1));
        }
        for (double y : {30.0, 70.0})
            c.round_rect(o + 2, y, o + s.w - 2, y + 5, 2, rgb(0x5A3A1E), rgb(0x3A2410));
        if (k) {
            c.line(o + 10, 40, o + 18, 62, 1.5, rgb(0x1E1208));
            c.line(o + 26, 50, o + 22, 76, 1.5, rgb(0x1E1208));
        }
    }
    return c;
}

inline Canvas wall_broken(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    for (int i = 0; i < 4; ++i) {
        double x = 3 + i * 9, top = s.h * (0.45 + 0.1 * ((i * 7) % 3));
        C wood = i % 2 ? rgb(0x6A4A2A) : rgb(0x5A3E22);
        c.round_rect(x, top, x + 8, s.h - 3, 2, wood, darker(wood, 0.35));
        c.poly({{x, top + 1}, {x + 3, top - 5}, {x + 5, top}, {x + 8, top - 3}, {x + 8, top + 2}}, wood);
    }
    c.line(2, s.h - 6, s.w - 4, s.h - 12, 3, rgb(0x4A3018));
    return c;
}

// A puddle of pitch, with a shine.
inline Canvas oil(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    double cx = s.w / 2.0, cy = s.h / 2.0;
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 36; ++i) {
        double a = i * M_PI / 18, r = 1 + 0.12 * std::sin(3 * a) + 0.06 * std::cos(5 * a);
        p.push_back(
            {cx + std::cos(a) * (s.w / 2.0 - 3) * r * 0.92, cy + std::sin(a) * (s.h / 2.0 - 2) * r * 0.85});
    }
    c.poly(p, rgb(0x0C0A08, 0.95));
    c.poly({{cx - 14, cy - 4}, {cx - 2, cy - 6}, {cx + 4, cy - 4}, {cx - 8, cy - 2}}, rgb(0x6A6A70, 0.6));
    return c;
}

// A straw target on a post; it tips over backwards across the frames (its face seen ever flatter) and
// lies on the ground in the last one.
inline Canvas target(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double t = std::min(1.0, k / double(std::max(1, s.frames - 1))), a = t * M_PI / 2;
        double o = k * s.w, cx = o + s.w / 2.0, foot = s.h - 2.0;
        double post = s.h * 0.5 * std::cos(a), r = s.w * 0.42, ry = r * std::max(0.18, std::cos(a));
        double ty = foot - post - ry * (1 - t) - 2;
        c.line(cx, foot, cx, foot - post - 0.5, 3, rgb(0x6A4424));
        auto ring = [&](double f, C col) {
            std::vector<std::pair<double, double>> p;
            for (int i = 0; i < 40; ++i)
                p.push_back({cx + std::cos(i * M_PI / 20) * r * f, ty + std::sin(i * M_PI / 20) * ry * f});
            c.poly(p, col);
        };
        ring(1, rgb(0xD8C078));
        ring(0.72, rgb(0xF0F0E0));
        ring(0.43, rgb(0xC03020));
        ring(0.17, rgb(0xF0F0E0));
    }
    return c;
}

// The small shield beside the hero's health bar.
inline Canvas shield(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w, cx = o + s.w / 2.0;
        std::vector<std::pair<double, double>> p = {
            {cx - 8, 2}, {cx + 8, 2}, {cx + 8, s.h * 0.5}, {cx, s.h - 1.0}, {cx - 8, s.h * 0.5}};
        c.poly(p, rgb(0x2E4FA8));
        c.poly({{cx - 5, 4}, {cx + 5, 4}, {cx + 5, s.h * 0.5}, {cx, s.h - 4.0}, {cx - 5, s.h * 0.5}},
               rgb(0x4A6FD0));
        c.star(cx, s.h * 0.42, 4, 1.8, rgb(0xF2C230));
    }
    return c;
}

// The turning wheel of the waiting indicator: one bright spoke walks round.
inline Canvas waiting(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k)
        for (int i = 0; i < s.frames; ++i) {
            double a = i * 2 * M_PI / s.frames, cx = k * s.w + s.w / 2.0, cy = s.h / 2.0;
            double age = ((k - i) % s.frames + s.frames) % s.frames;
            c.disk(cx + std::cos(a) * s.w * 0.34, cy + std::sin(a) * s.h * 0.34, s.w * 0.09,
                   rgb(0xF0E8D0, 1 - age / s.frames * 0.8));
        }
    return c;
}

inline Canvas coin(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    c.disk(s.w / 2.0, s.h / 2.0, s.w / 2.0 - 0.5, rgb(0xA87818));
    c.disk(s.w / 2.0, s.h / 2.0, s.w / 2.0 - 2, rgb(0xE8B830));
    c.disk(s.w / 2.0 - 1, s.h / 2.0 - 1, s.w / 4.0, rgb(0xFFD75A));
    return c;
}

// The winner's mark: a green tick.
inline Canvas tick(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    c.poly({{s.w * 0.06, s.h * 0.54},
            {s.w * 0.22, s.h * 0.38},
            {s.w * 0.40, s.h * 0.58},
            {s.w * 0.78, s.h * 0.10},
            {s.w * 0.94, s.h * 0.26},
            {s.w * 0.40, s.h * 0.90}},
           rgb(0x30C040));
    return c;
}

// The page arrow pointing right; the previous-page arrow is the same drawn mirrored.
inline Canvas page_arrow(const Size& s, const Loader& l) {
    Canvas c = buttons(0x3A6A9A, "")(s, l);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w, d = k % 2;
        c.poly({{o + s.w * 0.36, s.h * 0.24 + d},
                {o + s.w * 0.66, s.h * 0.47 + d},
                {o + s.w * 0.36, s.h * 0.70 + d}},
               kInk);
    }
    return c;
}

// The alliances' colours on the map, by alliance number from 1: Blue, Red, Green, Purple, Orange.
inline constexpr unsigned kAllianceColours[5] = {0x2E5BD0, 0xD03030, 0x30A040, 0x8A3AB0, 0xF09020};

// A rally point's flag on its pole, one frame a colour: grey for no alliance, then the alliances'.
inline Canvas rally_flag(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        const double o = k * s.w, pole = o + s.w * 0.2;
        c.line(pole, 1, pole, s.h - 1, 2, rgb(0x5A4028));
        C body = rgb(k % 6 == 0 ? 0xA0A0A0 : kAllianceColours[k % 6 - 1]);
        c.poly({{pole + 1, 2},
                {o + s.w - 2, 4},
                {o + s.w - 5, s.h * 0.35},
                {o + s.w - 2, s.h * 0.62},
                {pole + 1, s.h * 0.6}},
               body);
        c.line(pole + 1, 2, o + s.w - 2, 4, 1, lighter(body, 0.35));
    }
    return c;
}

// A monster castle: a dark stone keep between two towers, battlements, a red-lit gate.
inline Canvas monster_castle(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    const double w = s.w, h = s.h;
    const C stone = rgb(0x4A4A58), dark = rgb(0x2A2A34), lit = rgb(0x6A6A7A);
    auto battlements = [&](double x0, double x1, double top) {
        for (double x = x0; x + w * 0.04 <= x1; x += w * 0.08)
            c.round_rect(x, top - h * 0.06, x + w * 0.05, top + 1, 1, lit, stone);
    };
    c.round_rect(w * 0.22, h * 0.35, w * 0.78, h * 0.95, 3, lit, dark);
    battlements(w * 0.22, w * 0.78, h * 0.35);
    for (double x0 : {w * 0.04, w * 0.74}) {
        c.round_rect(x0, h * 0.18, x0 + w * 0.22, h * 0.95, 3, lit, dark);
        battlements(x0, x0 + w * 0.22, h * 0.18);
        c.round_rect(x0 + w * 0.08, h * 0.32, x0 + w * 0.14, h * 0.42, 2, rgb(0xC03020), rgb(0x601010));
    }
    c.round_rect(w * 0.40, h * 0.62, w * 0.60, h * 0.95, w * 0.1, rgb(0xA02818), rgb(0x300808));
    return c;
}

inline std::vector<std::pair<double, double>> oval(double cx, double cy, double rx, double ry) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 48; ++i)
        p.push_back({cx + rx * std::cos(i * M_PI / 24), cy + ry * std::sin(i * M_PI / 24)});
    return p;
}

// A village slot on the world map, one frame a state: neutral, the player's own, protected, then the
// alliances'. The state's colour is the ground the houses stand on and a pennant over their roofs, big
// enough to read with the map zoomed out; the protected slot also carries a shield.
inline Canvas map_village(const Size& s, const Loader& l) {
    const unsigned own[3] = {0x8A8478, 0xFFE23A, 0xE8F0FF};
    Canvas c(s.w * s.frames, s.h);
    Canvas pic(1, 1);
    const bool has_pic =
        l("data/core/images/terrain/village/human.png", &pic) && !art::content_bounds(pic).empty();
    for (int k = 0; k < s.frames; ++k) {
        const double o = k * s.w, cx = o + s.w / 2.0, cy = s.h * 0.64;
        const C col = rgb(k < 3 ? own[k] : kAllianceColours[(k - 3) % 5]);
        c.poly(oval(cx + 1, cy + 2, s.w * 0.47, s.h * 0.3), rgb(0x000000, 0.45));
        c.poly(oval(cx, cy, s.w * 0.47, s.h * 0.3), darker(col, 0.3));
        c.poly(oval(cx, cy - 1, s.w * 0.42, s.h * 0.25), col);
        if (has_pic) {
            art::Bounds b = art::content_bounds(pic);
            double scale = s.w * 0.82 / (b.x1 - b.x0 + 1);
            Canvas one(s.w, s.h);
            draw_scaled(one, pic, s.w / 2.0 - (b.x0 + b.x1 + 1) / 2.0 * scale,
                        s.h * 0.84 - (b.y1 + 1) * scale, scale);
            c.paste(one, int(o), 0);
        } else {
            c.round_rect(cx - s.w * 0.22, s.h * 0.36, cx + s.w * 0.22, s.h * 0.7, 3, rgb(0xB08050),
                         rgb(0x805030));
        }
        if (k == 0) continue;
        // The pennant on its pole, to the right of the roofs.
        const double pole = o + s.w * 0.8;
        c.line(pole, 2, pole, s.h * 0.58, 2.5, rgb(0x4A3420));
        c.poly({{pole + 1, 3}, {o + s.w - 1.0, s.h * 0.12}, {pole + 1, s.h * 0.26}}, col);
        c.line(pole + 1, 3, o + s.w - 1.0, s.h * 0.12, 1, darker(col, 0.4));
        if (k == 2) {
            const double x = o + s.w * 0.2, y = s.h * 0.06, w = s.w * 0.22, h = s.h * 0.28;
            std::vector<std::pair<double, double>> shield = {
                {x, y}, {x + w, y}, {x + w, y + h * 0.55}, {x + w / 2, y + h}, {x, y + h * 0.55}};
            c.poly(shield, rgb(0x203060));
            std::vector<std::pair<double, double>> face;
            for (auto [px, py] : shield)
                face.push_back(
                    {x + w / 2 + (px - x - w / 2) * 0.75, y + h * 0.44 + (py - y - h * 0.44) * 0.75});
            c.poly(face, rgb(0x5A8AE0));
        }
    }
    return c;
}

// The world map's back button: a square one with an arrow over the word, the others' colour.
inline Canvas map_back(const Size& s, const Loader& l) {
    Canvas c = buttons(0x806040, "")(s, l);
    for (int k = 0; k < s.frames; ++k) {
        const double o = k * s.w, d = k % 2, cy = s.h * 0.38 + d;
        c.poly({{o + s.w * 0.22, cy},
                {o + s.w * 0.46, cy - s.h * 0.2},
                {o + s.w * 0.46, cy - s.h * 0.08},
                {o + s.w * 0.76, cy - s.h * 0.08},
                {o + s.w * 0.76, cy + s.h * 0.08},
                {o + s.w * 0.46, cy + s.h * 0.08},
                {o + s.w * 0.46, cy + s.h * 0.2}},
               kInk);
        if (TTF_Font* f = F(std::max(9, s.h / 5))) {
            c.label(f, "BACK", o + (s.w - 2) / 2.0, s.h * 0.74 + d, kInk);
            TTF_CloseFont(f);
        }
    }
    return c;
}

// A tile of the world map's grass that repeats without seams: hexes laid in columns that wrap around its
// edges (it is as wide as an even number of columns and as high as a whole number of rows).
inline Piece map_ground(std::vector<std::string> tiles) {
    return [=](const Size& s, const Loader& l) {
        Canvas c(s.w, s.h);
        c.round_rect(0, 0, s.w, s.h, 0, rgb(0x4A6A34), rgb(0x4A6A34));
        std::vector<Canvas> ts;
        for (const auto& t : tiles) {
            Canvas one(1, 1);
            if (l(t, &one)) ts.push_back(std::move(one));
        }
        if (ts.empty()) return c;
        const int cols = s.w / 54, rows = s.h / 72;
        for (int col = 0; col < cols; ++col)
            for (int row = 0; row < rows; ++row) {
                const Canvas& t = ts[size_t(col * 5 + row * 3) % ts.size()];
                const int x0 = col * 54 - 36, y0 = row * 72 - 36 + (col % 2) * 36;
                for (int py = 0; py < t.h; ++py)
                    for (int px = 0; px < t.w; ++px) {
                        const double* p = &t.px[(size_t(py) * t.w + px) * 4];
                        if (p[3] > 0)
                            c.blend(((x0 + px) % s.w + s.w) % s.w, ((y0 + py) % s.h + s.h) % s.h,
                                    {p[0], p[1], p[2], 1}, p[3]);
                    }
            }
        // A shade darker, so the slots' colours and the map's texts stand out on it.
        c.round_rect(0, 0, s.w, s.h, 0, rgb(0x000000, 0.22), rgb(0x000000, 0.22));
        return c;
    };
}

// A dark panel with a gold rim, for dialogs: light text reads on it.
inline Canvas panel(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    c.round_rect(3, 4, s.w - 1, s.h - 1, 14, rgb(0x000000, 0.45), rgb(0x000000, 0.45));
    c.round_rect(0, 0, s.w - 4, s.h - 5, 14, rgb(0x34405E), rgb(0x1C2236));
    c.frame_rect(0, 0, s.w - 4, s.h - 5, 14, 3, rgb(0xC9A14A));
    c.frame_rect(5, 5, s.w - 9, s.h - 10, 10, 1, rgb(0xC9A14A, 0.45));
    return c;
}

// A light panel for lists drawn in strong colours (blue, green, red read on it).
inline Canvas light_panel(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    c.round_rect(3, 4, s.w - 1, s.h - 1, 12, rgb(0x000000, 0.35), rgb(0x000000, 0.35));
    c.round_rect(0, 0, s.w - 4, s.h - 5, 12, rgb(0xF2EAD2), rgb(0xDCCDA0));
    c.frame_rect(0, 0, s.w - 4, s.h - 5, 12, 2, rgb(0x8A6A2A));
    return c;
}

// The experience panel: parchment with a red ribbon; its glow brightens frame by frame.
inline Canvas parchment(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w, glow = 0.25 * k / std::max(1, s.frames - 1);
        c.round_rect(o + 2, 3, o + s.w - 1, s.h - 1, 10, rgb(0x000000, 0.4), rgb(0x000000, 0.4));
        c.round_rect(o, 0, o + s.w - 3, s.h - 4, 10, lighter(rgb(0xE8DCB0), glow), rgb(0xCDBB88));
        c.frame_rect(o, 0, o + s.w - 3, s.h - 4, 10, 2, rgb(0x8A6A2A));
        c.poly({{o + s.w - 60, 0},
                {o + s.w - 40, 0},
                {o + s.w - 40, s.h * 0.7},
                {o + s.w - 50, s.h * 0.6},
                {o + s.w - 60, s.h * 0.7}},
               rgb(0xB02820));
    }
    return c;
}

// The amount picker: minus on the left half, plus on the right.
inline Canvas plus_minus(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    button(c, 0, s.w / 2, s.h, rgb(0xA03030), "", false);
    button(c, s.w / 2, s.w / 2, s.h, rgb(0x30A040), "", false);
    double cy = (s.h - 2) / 2.0, a = s.w / 4.0, b = 3 * s.w / 4.0;
    c.round_rect(a - 9, cy - 2, a + 9, cy + 2, 1, kInk, kInk);
    c.round_rect(b - 9, cy - 2, b + 9, cy + 2, 1, kInk, kInk);
    c.round_rect(b - 2, cy - 9, b + 2, cy + 9, 1, kInk, kInk);
    return c;
}

// Package ground tiles laid in their hex pattern over a rectangle.
inline void lay_tiles(Canvas& c, const Loader& l, const std::vector<std::string>& tiles, double y0, double y1,
                      double scale) {
    std::vector<Canvas> ts;
    for (const auto& t : tiles) {
        Canvas one(1, 1);
        if (l(t, &one)) ts.push_back(std::move(one));
    }
    if (ts.empty()) return;
    double step_x = 54 * scale, step_y = 72 * scale;
    int col = 0;
    for (double x = -36 * scale; x < c.w + 36 * scale; x += step_x, ++col)
        for (double y = y0 - 72 * scale + (col % 2) * step_y / 2; y < y1 + 36 * scale; y += step_y) {
            const Canvas& t = ts[size_t(col * 7 + int(y) * 3) % ts.size()];
            for (int py = 0; py < int(t.h * scale); ++py)
                for (int px = 0; px < int(t.w * scale); ++px) {
                    int tx = int(x) + px, ty = int(y) + py;
                    if (ty < y0 || ty >= y1) continue;
                    const double* p = &t.px[(size_t(int(py / scale)) * t.w + size_t(px / scale)) * 4];
                    if (p[3] > 0) c.blend(tx, ty, {p[0], p[1], p[2], 1}, p[3]);
                }
        }
}

// A field: a pale sky (the defeat title reads on it), hills, the ground from the package's tiles, a few
// package trees on the skyline, and dark bands at the top and bottom where the battle's figures stand.
inline Piece field(unsigned sky_top, unsigned sky_low, unsigned hills, std::vector<std::string> ground,
                   std::vector<std::string> trees) {
    return [=](const Size& s, const Loader& l) {
        Canvas c(s.w, s.h);
        const double horizon = 150;
        c.round_rect(0, 0, s.w - 1, horizon + 10, 0, rgb(sky_top), rgb(sky_low));
        std::vector<std::pair<double, double>> hill = {{0, horizon + 10}};
        for (int x = 0; x <= s.w; x += 16)
            hill.push_back({double(x), horizon - 18 - 14 * std::sin(x / 70.0) - 8 * std::sin(x / 23.0 + 1)});
        hill.push_back({double(s.w), horizon + 10});
        c.poly(hill, rgb(hills));
        c.round_rect(0, horizon, s.w - 1, s.h - 1, 0, rgb(0x50603A), rgb(0x3A4A2A));
        lay_tiles(c, l, ground, horizon, s.h, 1.0);
        // Trees only right of the sky where the defeat title and the hero stand.
        for (int i = 0; i < 3 && !trees.empty(); ++i) {
            Canvas t(1, 1);
            if (!l(trees[size_t(i) % trees.size()], &t)) continue;
            double x = 470 + i * 70;
            c.paste(t, int(x - t.w / 2.0), int(horizon - t.h + 18 + (i % 2) * 4));
        }
        // The ground a shade darker, so the white texts drawn over it read and the units stand out.
        c.round_rect(0, horizon, s.w - 1, s.h - 1, 0, rgb(0x000000, 0.3), rgb(0x000000, 0.4));
        c.round_rect(0, 0, s.w - 1, 48, 0, rgb(0x1C1610, 0.78), rgb(0x1C1610, 0.62));
        c.round_rect(0, 48, s.w - 1, 50, 0, rgb(0xC9A14A, 0.8), rgb(0x8A6A2A, 0.8));
        c.round_rect(0, 386, s.w - 1, s.h - 1, 0, rgb(0x2A1E14, 0.88), rgb(0x140E08, 0.95));
        c.round_rect(0, 386, s.w - 1, 388, 0, rgb(0xC9A14A, 0.8), rgb(0x8A6A2A, 0.8));
        return c;
    };
}

// The start screen and the main page: the village at dusk, its houses from the package's village tiles,
// with a sky dark enough for the light title and story text.
inline Canvas village_back(const Size& s, const Loader& l) {
    const std::string v = "data/core/images/terrain/village/";
    Canvas c = field(0x141C34, 0x5A5270, 0x23301F, {"data/core/images/terrain/grass/green.png"}, {})(s, l);
    // dusk over the grass
    c.round_rect(0, 150, s.w - 1, 385, 0, rgb(0x0A0C1A, 0.35), rgb(0x0A0C1A, 0.5));
    // Around the start screen's buttons and the daily chest, clear of the texts beside them.
    const struct {
        const char* file;
        double x, y;
    } houses[] = {{"human.png", 5, 150},    {"human-city.png", 100, 200}, {"human2.png", 15, 262},
                  {"human3.png", 420, 150}, {"human4.png", 495, 175},     {"human2.png", 565, 150}};
    for (const auto& h : houses) {
        Canvas pic(1, 1);
        if (l(v + h.file, &pic)) draw_scaled(c, pic, h.x, h.y, 1.4);
    }
    return c;
}

// A menu button of the village: an icon from the package over its label; the grey frame is the same
// button unlit. active_first: frame 0 is the lit one (else frame 1, as for a locked button).
inline Piece menu_button(unsigned base, std::string icon, std::string label, bool active_first = true) {
    return [=](const Size& s, const Loader& l) {
        Canvas c(s.w * s.frames, s.h);
        Canvas pic(1, 1);
        bool has_icon = l(icon, &pic);
        for (int k = 0; k < s.frames; ++k) {
            bool lit = (k == 0) == active_first;
            C b = lit ? rgb(base) : rgb(0x5A5A5A);
            double o = k * s.w;
            c.round_rect(o + 1, 2, o + s.w - 2, s.h - 1, 9, rgb(0x000000, 0.45), rgb(0x000000, 0.45));
            c.round_rect(o + 1, 1, o + s.w - 3, s.h - 3, 9, lighter(b, 0.3), darker(b, 0.35));
            c.frame_rect(o + 1, 1, o + s.w - 3, s.h - 3, 9, 2, lit ? lighter(b, 0.5) : darker(b, 0.4));
            if (has_icon) {
                art::Bounds bb = art::content_bounds(pic);
                double side = std::max(bb.x1 - bb.x0 + 1, bb.y1 - bb.y0 + 1), scale = (s.h - 30) / side;
                Canvas icon_canvas(s.w, s.h);
                draw_scaled(icon_canvas, pic, s.w / 2.0 - (bb.x0 + bb.x1 + 1) / 2.0 * scale,
                            5 - bb.y0 * scale, scale);
                if (!lit) art::multiply(icon_canvas, {0.55, 0.55, 0.55, 0.8});
                c.paste(icon_canvas, int(o), 0);
            }
            TTF_Font* f = F(10);
            if (f) c.label(f, label, o + (s.w - 2) / 2.0, s.h - 14, lit ? kInk : rgb(0xB0B0B0));
            if (f) TTF_CloseFont(f);
        }
        return c;
    };
}

// The village screen's ground seen from above, darker toward the bottom, with the top band for its texts.
inline Piece ground(std::vector<std::string> tiles) {
    return [=](const Size& s, const Loader& l) {
        Canvas c(s.w, s.h);
        c.round_rect(0, 0, s.w - 1, s.h - 1, 0, rgb(0x50603A), rgb(0x3A4A2A));
        lay_tiles(c, l, tiles, 0, s.h, 1.0);
        c.round_rect(0, 0, s.w - 1, s.h - 1, 0, rgb(0x000000, 0.2), rgb(0x000000, 0.35));
        c.round_rect(0, 0, s.w - 1, 48, 0, rgb(0x1C1610, 0.78), rgb(0x1C1610, 0.62));
        c.round_rect(0, 48, s.w - 1, 50, 0, rgb(0xC9A14A, 0.8), rgb(0x8A6A2A, 0.8));
        return c;
    };
}

// The upgrade marker: a green arrow pointing up.
inline Canvas upgrade(const Size& s, const Loader&) {
    Canvas c(s.w, s.h);
    double cx = s.w / 2.0;
    std::vector<std::pair<double, double>> a = {{cx, 2},
                                                {s.w - 3.0, s.h * 0.5},
                                                {cx + 7, s.h * 0.5},
                                                {cx + 7, s.h - 3.0},
                                                {cx - 7, s.h - 3.0},
                                                {cx - 7, s.h * 0.5},
                                                {3, s.h * 0.5}};
    std::vector<std::pair<double, double>> sh;
    for (auto p : a) sh.push_back({p.first + 1.2, p.second + 1.5});
    c.poly(sh, rgb(0x000000, 0.5));
    c.poly(a, rgb(0x3AB04A));
    c.poly({{cx, 6}, {s.w - 9.0, s.h * 0.46}, {cx, s.h * 0.46}}, rgb(0x8AE08A));
    return c;
}

// The gold mine: the package's mine entrance; full, a heap of gold before it.
inline Canvas goldmine(const Size& s, const Loader& l) {
    Canvas c(s.w * s.frames, s.h), mine(1, 1), gold(1, 1);
    bool has_mine = l("data/core/images/scenery/mine-abandoned.png", &mine);
    bool has_gold = l("data/core/images/items/gold-coins-large.png", &gold);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w;
        if (has_mine) {
            art::Bounds b = art::content_bounds(mine);
            double scale = std::min(double(s.w) / (b.x1 - b.x0 + 1), double(s.h) / (b.y1 - b.y0 + 1));
            draw_scaled(c, mine, o + s.w / 2.0 - (b.x0 + b.x1 + 1) / 2.0 * scale, s.h - (b.y1 + 1) * scale,
                        scale);
        } else {
            c.round_rect(o + 10, 20, o + s.w - 10, s.h - 4, 20, rgb(0x6A5A4A), rgb(0x3A2A1A));
        }
        // the cart fills with the frames; the last one is full
        int coins = k == s.frames - 1 ? 9 : 2 + 3 * k;
        for (int i = 0; i < coins; ++i)
            c.disk(o + 20 + (i * 13) % 50, s.h - 8 - (i / 4) * 5.0, 4.5, rgb(i % 2 ? 0xE8B830 : 0xFFD75A));
        if (k == s.frames - 1 && has_gold) draw_scaled(c, gold, o + s.w - 48, s.h - 44, 0.6);
    }
    return c;
}

// The coin that spins over the gold mine: its face narrows and turns.
inline Canvas spinning_coin(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double w = std::max(0.12, std::fabs(std::cos(k * M_PI / s.frames))), cx = k * s.w + s.w / 2.0,
               cy = s.h / 2.0;
        std::vector<std::pair<double, double>> rim, face;
        for (int i = 0; i < 32; ++i) {
            double a = i * M_PI / 16;
            rim.push_back({cx + std::cos(a) * (s.w / 2.0 - 1) * w, cy + std::sin(a) * (s.h / 2.0 - 1)});
            face.push_back({cx + std::cos(a) * (s.w / 2.0 - 3) * w, cy + std::sin(a) * (s.h / 2.0 - 3)});
        }
        c.poly(rim, rgb(0xA87818));
        c.poly(face, rgb(0xF0C040));
    }
    return c;
}

// The mine's gauge: a glass tube filled k tenths with gold.
inline Canvas gauge(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k) {
        double o = k * s.w, fill = (s.h - 6) * k / double(std::max(1, s.frames - 1));
        c.round_rect(o + 1, 1, o + s.w - 2, s.h - 2, 5, rgb(0x1A1A1A, 0.85), rgb(0x2A2A2A, 0.85));
        if (fill > 0)
            c.round_rect(o + 3, s.h - 3 - fill, o + s.w - 4, s.h - 4, 3, rgb(0xFFD75A), rgb(0xC89A20));
        c.frame_rect(o + 1, 1, o + s.w - 2, s.h - 2, 5, 1.2, rgb(0xC9A14A));
    }
    return c;
}

// The rankings' page toggle: frame 0 shows page 1, the others page 2.
inline Canvas page_toggle(const Size& s, const Loader&) {
    Canvas c(s.w * s.frames, s.h);
    for (int k = 0; k < s.frames; ++k)
        button(c, k * s.w, s.w, s.h, rgb(0x2A6A8C), k == 0 ? "PAGE 1 / 2" : "PAGE 2 / 2", false);
    return c;
}

// Every drawn piece by the name the recipe gives it.
inline std::map<std::string, Piece> all() {
    const std::string grass = "data/core/images/terrain/grass/", flat = "data/core/images/terrain/flat/";
    const std::string forest = "data/core/images/terrain/forest/";
    return {
        {"fortress", fortress},
        {"tower", tower},
        {"wall", wall},
        {"wall_broken", wall_broken},
        {"oil", oil},
        {"target", target},
        {"shield", shield},
        {"waiting", waiting},
        {"coin", coin},
        {"rally_flag", rally_flag},
        {"monster_castle", monster_castle},
        {"map_village", map_village},
        {"map_back", map_back},
        {"map_ground",
         map_ground({grass + "green.png", grass + "green2.png", grass + "green3.png", grass + "green4.png"})},
        {"panel", panel},
        {"light_panel", light_panel},
        {"page_arrow", page_arrow},
        {"tick", tick},
        {"parchment", parchment},
        {"plus_minus", plus_minus},
        {"pause", pause_button},
        {"back", buttons(0x806040, "BACK")},
        {"fight", buttons(0xB03020, "FIGHT")},
        {"drop_pitch", buttons(0x3A3A44, "DROP PITCH")},
        {"shoot", buttons(0xC08020, "SHOOT")},
        {"burn", buttons(0xD04010, "BURN")},
        {"skip", buttons(0x607080, "SKIP")},
        {"continue", buttons(0x30A040, "CONTINUE")},
        {"restart", buttons(0xA03030, "RESTART")},
        {"yes", buttons(0x30A040, "")},
        {"cancel", buttons(0xA03030, "")},
        {"attack", buttons(0xB04020, "ATTACK")},
        {"spy", buttons(0x406080, "SPY")},
        {"message", buttons(0x607040, "MESSAGE")},
        {"village_back", village_back},
        {"page_toggle", page_toggle},
        {"back_rankings", buttons(0x6A4A2A, "BACK")},
        {"open", buttons(0x3A6A3A, "OPEN")},
        {"recall", buttons(0x3A5A9A, "RECALL")},
        {"village_lost", buttons(0x8C2020, "VILLAGE LOST")},
        {"menu_house", menu_button(0xA07040, "data/core/images/terrain/village/human.png", "HOUSE")},
        {"menu_tower", menu_button(0x7080A0, "data/core/images/scenery/lighthouse.png", "TOWER")},
        {"menu_wall", menu_button(0x909090, "data/core/images/scenery/gate-rusty-se.png", "WALL")},
        {"menu_pitch", menu_button(0x505058, "data/core/images/items/barrel.png", "PITCH")},
        {"menu_arrows", menu_button(0xA09060, "data/core/images/items/archery-target-right.png", "ARROWS")},
        {"menu_shield", menu_button(0x6070B0, "data/core/images/items/buckler.png", "SHIELD")},
        {"menu_bow", menu_button(0x805030, "data/core/images/items/bow.png", "BOW")},
        {"menu_spearman", menu_button(0x5080C0, "data/core/images/items/spear.png", "SPEARMAN", false)},
        {"back_small", buttons(0x8C6A4A, "BACK")},
        {"upgrade", upgrade},
        {"goldmine", goldmine},
        {"spinning_coin", spinning_coin},
        {"gauge", gauge},
        {"village_1", buttons(0x4A7A3A, "MAIN")},
        {"village_2", buttons(0x3A6A7A, "VILLAGE 2")},
        {"village_3", buttons(0x7A6A3A, "VILLAGE 3")},
        {"village_4", buttons(0x6A3A7A, "VILLAGE 4")},
        {"ground_main", ground({grass + "green.png", grass + "green2.png", grass + "green3.png"})},
        {"ground_2", ground({grass + "semi-dry.png", grass + "semi-dry2.png"})},
        {"ground_3", ground({flat + "dirt.png", flat + "dirt2.png", grass + "dry.png"})},
        {"ground_4", ground({grass + "leaf-litter.png", grass + "green4.png"})},
        {"field_main", field(0x9CC4E8, 0xE8EEE0, 0x6A8A5A,
                             {grass + "green.png", grass + "green2.png", grass + "green3.png"},
                             {forest + "pine-sparse.png", forest + "pine-sparse2.png"})},
        {"field_2", field(0xB8C8D8, 0xF0ECE0, 0x7A8A5A, {grass + "semi-dry.png", grass + "semi-dry2.png"},
                          {forest + "deciduous-summer-sparse.png", forest + "deciduous-summer-sparse2.png"})},
        {"field_3",
         field(0xE0C8A0, 0xF8F0DC, 0x9A7A4A, {flat + "dirt.png", flat + "dirt2.png", grass + "dry.png"},
               {forest + "deciduous-fall-sparse.png", forest + "deciduous-fall-sparse2.png"})},
        {"field_4", field(0xA8B8C8, 0xE8ECF0, 0x5A6A6A, {grass + "leaf-litter.png", grass + "green4.png"},
                          {forest + "pine-sparse.png", forest + "pine-sparse2.png"})},
    };
}

}  // namespace pieces
