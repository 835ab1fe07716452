// Picture work of the art build: reading the package's frames, team colours, mirroring and turning,
// and fitting a unit's frames into a strip of the registered frame size.
#pragma once

#include <string>
#include <vector>

#include "assets/src/art_kit.hpp"

namespace art {

// Reads a PNG into a canvas; false with the reason when it cannot.
bool load_picture(const std::string& path, Canvas* out, std::string* error);

// The package draws the side's colour in a fixed range of magentas; this repaints that range in a side's
// colour (mid: the colour itself, max: its lightest, min: its darkest), keeping each shade's lightness.
struct TeamColour {
    unsigned mid, max = 0xFFFFFF, min = 0x000000;
};
void recolour_team(Canvas& c, const TeamColour& team);

Canvas mirrored(const Canvas& c);
// Turned by degrees (clockwise on screen) about a point, on a canvas grown so nothing is cut off; the
// point stays where it was, shifted by the growth (returned in grow).
Canvas turned(const Canvas& c, double degrees, double px, double py, int* grow);
// Multiplies every pixel's colour and opacity.
void multiply(Canvas& c, C by);

// The box of pixels at least this opaque; empty when there are none.
struct Bounds {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < x0 || y1 < y0; }
};
Bounds content_bounds(const Canvas& c, double min_alpha = 0.1);
Bounds united(Bounds a, Bounds b);

// How a unit's frames sit in their frame. Feet: the first frame's middle and the lowest foot of all
// frames go to the sprite's origin. Centre: the middle of all frames goes to the middle of the frame.
// Corner: the top-left of all frames goes to the frame's top-left (a pointer whose tip is its origin).
enum class Anchor { Feet, Centre, Corner };

// One scale and one offset for every frame, so the animation does not wobble; the scale is the largest at
// which every frame fits (times shrink, at most 1 keeps a margin). With clip only the first frame decides
// the scale and what reaches beyond the frame (a thrust spear) is cut off.
Canvas fit_strip(const std::vector<Canvas>& frames, int fw, int fh, double ox, double oy, Anchor anchor,
                 double shrink = 1.0, bool clip = false);

// A scaled copy drawn onto a canvas, area-sampled so downscaling stays smooth.
void draw_scaled(Canvas& dst, const Canvas& src, double dx, double dy, double scale);

}  // namespace art
