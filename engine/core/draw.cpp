/*
 * Records drawing calls as DrawCmd entries instead of painting them. A shape, sprite or text
 * function takes a command from make, which fills in the current game's sticky state, overwrites
 * the fields its kind needs and hands it to push, which appends it to the game's draw list. The
 * setters change only that shared state, so they affect later commands and leave recorded ones as
 * they were. The measuring functions read the same state but record nothing. A current Game must
 * exist before any call that touches the state or the list.
 */
#include "engine/core/draw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game.hpp"

namespace eng {

namespace {

Game::DrawState& state() {
    return Game::current()->draw_state();
}

// Copies the state by value, so a handler may change colour or font right after a call without
// altering what it recorded. The gui flag and view come along too, which is how a command knows
// its layer.
DrawCmd make(DrawKind kind) {
    const Game::DrawState& st = state();
    DrawCmd c;
    c.kind = kind;
    c.gui = st.gui;
    c.view = st.view;
    c.colour = st.colour;
    c.colours = {st.colour, st.colour, st.colour, st.colour};
    // Only the command's alpha is clamped. After draw_set_alpha(1.5) the getter still returns 1.5
    // while commands carry 1.
    c.alpha = std::clamp(st.alpha, 0.0, 1.0);
    c.font = st.font;
    c.halign = st.halign;
    c.valign = st.valign;
    return c;
}

void push(DrawCmd&& c) {
    Game::current()->draw_list().cmds.push_back(std::move(c));
}

// Frames wrap like the animation does, so a fractional or overshooting index still names a frame.
int frame_of(int sprite, double frame) {
    // A sprite without info counts as having one frame, so its index comes out as 0.
    const SpriteInfo* s = Game::current()->assets().sprite_info(sprite);
    int n = s ? s->frames : 1;
    if (n <= 0) return 0;
    // Floor rounds down where a plain cast would round towards zero. With 4 frames, 5.7 becomes 5
    // and wraps to 1, while -0.5 becomes -1 and wraps to 3.
    long long f = (long long)std::floor(frame);
    f %= n;
    // The remainder keeps the sign of a negative index, so one more n brings it into 0..n-1.
    if (f < 0) f += n;
    return int(f);
}

}  // namespace

// Starts with one empty line, so the result is never empty: "" gives one line, and "a#" gives "a"
// and an empty one.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '#' || c == '\n') {
            out.emplace_back();
        } else if (c == '\r') {
            // Skips the "\n" of a "\r\n" pair, which would otherwise add a second break. A lone
            // "\r" breaks too.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

void draw_set_colour(Colour c) {
    state().colour = c;
}
Colour draw_get_colour() {
    return state().colour;
}
void draw_set_alpha(double a) {
    state().alpha = a;
}
double draw_get_alpha() {
    return state().alpha;
}
void draw_set_font(int font) {
    state().font = font;
}
int draw_get_font() {
    return state().font;
}
void draw_set_halign(HAlign h) {
    state().halign = h;
}
void draw_set_valign(VAlign v) {
    state().valign = v;
}
HAlign draw_get_halign() {
    return state().halign;
}
VAlign draw_get_valign() {
    return state().valign;
}

// Sprites ignore the sticky colour and blend with white; only the sticky alpha applies.
void draw_sprite(int sprite, double frame, double x, double y) {
    draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, c_white, state().alpha);
}

void draw_sprite_ext(int sprite, double frame, double x, double y, double xscale, double yscale, double angle,
                     Colour blend, double alpha) {
    // A negative id means no sprite and records nothing, so callers may pass an unset one.
    if (sprite < 0) return;
    DrawCmd c = make(DrawKind::Sprite);
    c.sprite = sprite;
    c.frame = frame_of(sprite, frame);
    c.x = x;
    c.y = y;
    c.xscale = xscale;
    c.yscale = yscale;
    c.angle = angle;
    // The blend and alpha arguments replace what make took from the state, in both colour fields.
    c.colour = blend;
    c.colours = {blend, blend, blend, blend};
    c.alpha = std::clamp(alpha, 0.0, 1.0);
    push(std::move(c));
}

// Records opposite corners rather than a scale: x 10 with w 50 gives x2 60. The alpha stays the
// sticky one set by make.
void draw_sprite_stretched(int sprite, double frame, double x, double y, double w, double h) {
    if (sprite < 0) return;
    DrawCmd c = make(DrawKind::SpritePart);
    c.sprite = sprite;
    c.frame = frame_of(sprite, frame);
    c.x = x;
    c.y = y;
    c.x2 = x + w;
    c.y2 = y + h;
    c.colour = c_white;
    c.colours = {c_white, c_white, c_white, c_white};
    push(std::move(c));
}

void draw_text(double x, double y, const std::string& text) {
    const Game::DrawState& st = state();
    draw_text_transformed_colour(x, y, text, 1, 1, 0, st.colour, st.colour, st.colour, st.colour, st.alpha);
}

void draw_text_ext(double x, double y, const std::string& text, double xscale, double yscale, double angle) {
    const Game::DrawState& st = state();
    draw_text_transformed_colour(x, y, text, xscale, yscale, angle, st.colour, st.colour, st.colour,
                                 st.colour, st.alpha);
}

void draw_text_colour(double x, double y, const std::string& text, Colour c1, Colour c2, Colour c3, Colour c4,
                      double alpha) {
    draw_text_transformed_colour(x, y, text, 1, 1, 0, c1, c2, c3, c4, alpha);
}

// The other text functions all end here. Font and alignment still come from the sticky state
// through make, and the text is stored whole, with its line breaks unsplit.
void draw_text_transformed_colour(double x, double y, const std::string& text, double xscale, double yscale,
                                  double angle, Colour c1, Colour c2, Colour c3, Colour c4, double alpha) {
    DrawCmd c = make(DrawKind::Text);
    c.x = x;
    c.y = y;
    c.text = text;
    c.xscale = xscale;
    c.yscale = yscale;
    c.angle = angle;
    c.colour = c1;
    c.colours = {c1, c2, c3, c4};
    c.alpha = std::clamp(alpha, 0.0, 1.0);
    push(std::move(c));
}

void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    DrawCmd c = make(DrawKind::Rect);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.filled = !outline;
    push(std::move(c));
}

// Leaves the sticky colour unused but keeps the sticky alpha, since no alpha is passed in.
void draw_rectangle_colour(double x1, double y1, double x2, double y2, Colour c1, Colour c2, Colour c3,
                           Colour c4, bool outline) {
    DrawCmd c = make(DrawKind::Gradient);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.colour = c1;
    c.colours = {c1, c2, c3, c4};
    c.filled = !outline;
    push(std::move(c));
}

void draw_roundrect(double x1, double y1, double x2, double y2, bool outline, double radius) {
    DrawCmd c = make(DrawKind::RoundRect);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.filled = !outline;
    c.radius = radius;
    push(std::move(c));
}

void draw_roundrect_shaded(double x1, double y1, double x2, double y2, Colour middle, Colour rim,
                           double radius) {
    DrawCmd c = make(DrawKind::RoundRect);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.filled = true;
    c.shaded = true;
    c.radius = radius;
    c.colour = middle;
    // Only the first two entries have a meaning for a shaded RoundRect; the rim fills the rest.
    c.colours = {middle, rim, rim, rim};
    push(std::move(c));
}

void draw_line_width(double x1, double y1, double x2, double y2, double w) {
    DrawCmd c = make(DrawKind::Line);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.width = w;
    push(std::move(c));
}

void draw_line(double x1, double y1, double x2, double y2) {
    draw_line_width(x1, y1, x2, y2, 1);
}

// An arrow has no size field of its own, so the size travels in width.
void draw_arrow(double x1, double y1, double x2, double y2, double size) {
    DrawCmd c = make(DrawKind::Arrow);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.width = size;
    push(std::move(c));
}

void draw_circle(double x, double y, double r, bool outline) {
    DrawCmd c = make(DrawKind::Circle);
    c.x = x, c.y = y;
    c.radius = r;
    c.filled = !outline;
    push(std::move(c));
}

// Mixes each 8-bit channel separately, so one cannot carry into the next, and drops any bits above
// the low 24. From 200 to 100 at t 0.25 a channel becomes 175; from 0 to 255 at 0.5 it is 127.5,
// rounded to 128.
Colour merge_colour(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int shift) {
        double va = (a >> shift) & 255, vb = (b >> shift) & 255;
        return Colour(std::lround(va + (vb - va) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

void draw_healthbar(double x1, double y1, double x2, double y2, double amount, Colour back, Colour mincol,
                    Colour maxcol) {
    DrawCmd c = make(DrawKind::HealthBar);
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    // The clamp bounds the recorded amount and also the mix below, which reads it back: 150 is
    // stored as 100 and gives maxcol.
    c.width = std::clamp(amount, 0.0, 100.0);
    c.colours = {back, mincol, maxcol, merge_colour(mincol, maxcol, c.width / 100.0)};
    c.colour = c.colours[3];
    push(std::move(c));
}

// Measures with the font set at the time of the call, so set the font before measuring text that
// will be drawn with it.
double string_width(const std::string& text) {
    Game* g = Game::current();
    return text_width(g->backend().metrics(), g->draw_state().font, text);
}

double string_height(const std::string& text) {
    Game* g = Game::current();
    return text_height(g->backend().metrics(), g->draw_state().font, text);
}

}  // namespace eng
