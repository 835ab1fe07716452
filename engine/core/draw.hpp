// The draw API the game calls from its draw handlers, and the recorded draw list both back ends share.
// Every call appends a command; the window back end renders the list, the headless one keeps it for tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace eng {

enum class DrawKind {
    Sprite,      // sprite, frame, x, y, xscale, yscale, angle, colour (blend), alpha
    SpritePart,  // sprite drawn stretched over x,y..x2,y2 (backgrounds, captured frames)
    Text,        // text at x, y with font, halign, valign, xscale, yscale, angle, colours[4], alpha
    Rect,        // x, y, x2, y2, filled (outline otherwise), colour, alpha
    RoundRect,   // as Rect, radius; shaded: colours[0] middle, colours[1] rim
    Line,        // x, y to x2, y2, width
    Arrow,       // x, y to x2, y2, size (width)
    Circle,      // x, y, radius, filled
    HealthBar,   // x, y, x2, y2, amount (0..100) in width; colours[0] back, [1] min, [2] max,
                 // [3] (and colour) the bar's colour at that amount
    Particle,    // x, y, radius (size), colour, alpha, shape in frame (0 disk, 1 flare, 2 star,
                 // 3 streak, 4 smoke, 5 spark, 6 ring); x2, y2 where it was a frame ago
    Gradient,    // rectangle x, y, x2, y2 with colours[0..3] at its corners
};

struct DrawCmd {
    DrawKind kind = DrawKind::Sprite;
    bool gui = false;  // drawn on the screen layer, in screen pixels
    int sprite = -1;
    int frame = 0;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    double xscale = 1, yscale = 1, angle = 0;
    double radius = 0, width = 1;
    Colour colour = c_white;
    std::array<Colour, 4> colours{c_white, c_white, c_white, c_white};
    double alpha = 1;
    bool filled = true;
    bool shaded = false;
    std::string text;
    int font = -1;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    int view = -1;  // the view it was drawn in, -1 without views
};

struct DrawList {
    std::vector<DrawCmd> cmds;
    void clear() { cmds.clear(); }
};

// The draw state is sticky: colour, alpha, font and alignment stay as set until a handler changes them.
// These act on the current game (see game.hpp) and are meant for draw handlers.
void draw_set_colour(Colour c);
Colour draw_get_colour();
void draw_set_alpha(double a);
double draw_get_alpha();
void draw_set_font(int font);
int draw_get_font();
void draw_set_halign(HAlign h);
void draw_set_valign(VAlign v);
HAlign draw_get_halign();
VAlign draw_get_valign();

void draw_sprite(int sprite, double frame, double x, double y);
void draw_sprite_ext(int sprite, double frame, double x, double y, double xscale, double yscale, double angle,
                     Colour blend, double alpha);
void draw_sprite_stretched(int sprite, double frame, double x, double y, double w, double h);
void draw_text(double x, double y, const std::string& text);
void draw_text_ext(double x, double y, const std::string& text, double xscale, double yscale, double angle);
// Corner colours top-left, top-right, bottom-right, bottom-left.
void draw_text_colour(double x, double y, const std::string& text, Colour c1, Colour c2, Colour c3, Colour c4,
                      double alpha);
void draw_text_transformed_colour(double x, double y, const std::string& text, double xscale, double yscale,
                                  double angle, Colour c1, Colour c2, Colour c3, Colour c4, double alpha);
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
// Corner colours top-left, top-right, bottom-right, bottom-left.
void draw_rectangle_colour(double x1, double y1, double x2, double y2, Colour c1, Colour c2, Colour c3,
                           Colour c4, bool outline);
void draw_roundrect(double x1, double y1, double x2, double y2, bool outline, double radius = 8);
void draw_roundrect_shaded(double x1, double y1, double x2, double y2, Colour middle, Colour rim,
                           double radius = 8);
void draw_line_width(double x1, double y1, double x2, double y2, double w);
void draw_line(double x1, double y1, double x2, double y2);
void draw_arrow(double x1, double y1, double x2, double y2, double size);
void draw_circle(double x, double y, double r, bool outline);
void draw_healthbar(double x1, double y1, double x2, double y2, double amount, Colour back, Colour mincol,
                    Colour maxcol);
// A colour between two, t in 0..1.
Colour merge_colour(Colour a, Colour b, double t);

// Text size with "#" and CR LF as line breaks, at scale 1, in the current font.
double string_width(const std::string& text);
double string_height(const std::string& text);
// Splits a drawn text into its lines ("#", "\r\n" and "\n" break).
std::vector<std::string> text_lines(const std::string& text);

}  // namespace eng
