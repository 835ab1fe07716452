/*
 * Draws frames through the real SDL backend and checks single pixels of the picture read back,
 * then feeds SDL events in and checks the RawInput that comes out. Most drawing tests build
 * DrawCmd values, hand them to the fixture's paint and look at one point that must be coloured and
 * one that must not. The input tests push events on SDL's queue, where they wait until poll_input
 * turns them into the state of one frame. The last test joins both ends by running a small Game on
 * the backend and reading the picture it leaves.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/game.hpp"
#include "sdl_fixture.hpp"

namespace eng::test {
namespace {

using Backend = SdlFixture;

TEST_F(Backend, OpensTheGameWindowWithThePicture) {
    EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "Korvandel");
    EXPECT_TRUE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_RESIZABLE);
    // No commands are drawn, so the colour can come only from the frame's clear colour. The two
    // opposite corners show that the whole 640x480 picture is cleared.
    auto px = paint({}, [] {
        Frame f;
        f.clear_colour = 0x204060;
        return f;
    }());
    EXPECT_EQ(backend->picture_width(), 640);
    EXPECT_EQ(backend->picture_height(), 480);
    EXPECT_EQ(at(px, 0, 0), 0x204060u);
    EXPECT_EQ(at(px, 639, 479), 0x204060u);
}

// One command of each kind over black: a point that must take its colour and one that must stay black.
struct KindCase {
    const char* name;
    std::function<DrawCmd(const SdlFixture&)> make;
    int x, y;  // takes the colour
    Colour expect;
    int ox, oy;  // stays black
};

// The defaults draw the sprite at its own size, unturned. A negative xscale mirrors it around its
// origin, so the bar that lies right of x 100 then lies to the left.
DrawCmd sprite_cmd(int sprite, double x, double y, double xs = 1, double ys = 1, double angle = 0) {
    DrawCmd d = make_cmd(DrawKind::Sprite, x, y);
    d.sprite = sprite;
    d.xscale = xs, d.yscale = ys, d.angle = angle;
    return d;
}

// The numbers after each maker are the point to hit, its colour and the point that stays black.
// The red box shows how they bound a shape: at scale 1 it reaches 91 but not 112, at scale 2 it
// reaches 118 but not 122.
const KindCase kKinds[] = {
    {"sprite at its origin", [](const SdlFixture& f) { return sprite_cmd(f.red_box, 100, 100); }, 91, 91,
     0xFF0000, 112, 100},
    {"sprite scaled", [](const SdlFixture& f) { return sprite_cmd(f.red_box, 100, 100, 2, 2); }, 118, 118,
     0xFF0000, 122, 100},
    {"sprite mirrored", [](const SdlFixture& f) { return sprite_cmd(f.bar, 100, 100, -1, 1); }, 65, 105,
     0x00FF00, 105, 105},
    // 90 degrees turns to the left on screen: the bar points up from its origin.
    {"sprite turned 90", [](const SdlFixture& f) { return sprite_cmd(f.bar, 100, 100, 1, 1, 90); }, 105, 70,
     0x00FF00, 120, 105},
    {"sprite blended",
     [](const SdlFixture& f) {
         // The colour multiplies the sprite's pixels: red 0xFF times 0x80 / 0xFF gives 0x80, hence
         // 0x800000.
         DrawCmd d = sprite_cmd(f.red_box, 100, 100);
         d.colour = 0x808080;
         return d;
     },
     100, 100, 0x800000, 120, 120},
    {"sprite stretched",
     [](const SdlFixture& f) {
         // The second pair of coordinates is the far corner, not a size: the sprite is stretched
         // over x 200 to 300, so 290 is red and 310 is black. Read as a width, 300 would have
         // covered 310 too.
         DrawCmd d = make_cmd(DrawKind::SpritePart, 200, 200, 300, 260);
         d.sprite = f.red_box;
         return d;
     },
     290, 250, 0xFF0000, 310, 250},
    {"rectangle", [](const SdlFixture&) { return make_cmd(DrawKind::Rect, 10, 10, 50, 50, 0x3060F0); }, 30,
     30, 0x3060F0, 60, 30},
    {"rectangle outline",
     [](const SdlFixture&) {
         // The hit point lies on the left edge itself, and the middle of the rectangle must stay
         // black.
         DrawCmd d = make_cmd(DrawKind::Rect, 10, 10, 50, 50, 0x3060F0);
         d.filled = false;
         return d;
     },
     10, 30, 0x3060F0, 30, 30},
    {"rounded rectangle shaded",
     [](const SdlFixture&) {
         // The first of the four colours belongs to the middle, and (200, 150) is the exact centre
         // of the box. The corner arc has its centre at (120, 120), so (101, 101) is about 27
         // pixels away, outside the radius of 20.
         DrawCmd d = make_cmd(DrawKind::RoundRect, 100, 100, 300, 200, 0xFFFF00);
         d.shaded = true;
         d.radius = 20;
         d.colours = {0xFFFF00, 0x0000FF, 0x0000FF, 0x0000FF};
         return d;
     },
     200, 150, 0xFFFF00, 101, 101},  // the rounded corner leaves the box's corner pixel black
    {"thick line",
     [](const SdlFixture&) {
         // The width is shared between both sides: 8 around y 100 covers about 96 to 104, so 103
         // is coloured and 110 is not.
         DrawCmd d = make_cmd(DrawKind::Line, 10, 100, 200, 100, 0xFF8000);
         d.width = 8;
         return d;
     },
     100, 103, 0xFF8000, 100, 110},
    {"arrow head",
     [](const SdlFixture&) {
         // Here width sizes the head and not the shaft. Four pixels below the line is white at x
         // 188, near the tip at 200, but black at x 100, where only the shaft passes.
         DrawCmd d = make_cmd(DrawKind::Arrow, 10, 100, 200, 100, 0xFFFFFF);
         d.width = 20;
         return d;
     },
     188, 104, 0xFFFFFF, 100, 104},
    {"circle",
     [](const SdlFixture&) {
         // The black point lies inside the circle's bounding square but about 35 pixels from the
         // centre, so a square of the same radius would fail.
         DrawCmd d = make_cmd(DrawKind::Circle, 300, 300, 0, 0, 0x00FFFF);
         d.radius = 30;
         return d;
     },
     300, 320, 0x00FFFF, 325, 325},
    {"circle outline",
     [](const SdlFixture&) {
         // y 329 is 29 from the centre, just inside the radius of 30, so it lies on the ring; the
         // centre stays empty.
         DrawCmd d = make_cmd(DrawKind::Circle, 300, 300, 0, 0, 0x00FFFF);
         d.radius = 30;
         d.filled = false;
         return d;
     },
     300, 329, 0x00FFFF, 300, 300},
    {"health bar at half",
     [](const SdlFixture&) {
         // For this kind width is the fill in percent: 50 fills the bar from x 100 to 200. The
         // last colour is the halfway mix of red and green, about 0x808000, and x 150 must show
         // it.
         DrawCmd d = make_cmd(DrawKind::HealthBar, 100, 100, 300, 120);
         d.width = 50;
         d.colours = {0x202020, 0xFF0000, 0x00FF00, merge_colour(0xFF0000, 0x00FF00, 0.5)};
         return d;
     },
     150, 110, 0x808000, 100, 130},
    {"health bar back",
     [](const SdlFixture&) {
         // The same half-full bar seen past its fill: x 250 lies beyond 200 and shows the first
         // colour, the back.
         DrawCmd d = make_cmd(DrawKind::HealthBar, 100, 100, 300, 120);
         d.width = 50;
         d.colours = {0x0000C0, 0xFF0000, 0x00FF00, merge_colour(0xFF0000, 0x00FF00, 0.5)};
         return d;
     },
     250, 110, 0x0000C0, 320, 110},
    {"gradient corner",
     [](const SdlFixture&) {
         // The first two colours belong to the top corners and the last two to the bottom. At y 98
         // of 100 only about 2 percent red is left, well within the tolerance.
         DrawCmd d = make_cmd(DrawKind::Gradient, 0, 0, 100, 100);
         d.colours = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
         return d;
     },
     50, 98, 0x0000FF, 150, 50},
    {"particle",
     [](const SdlFixture&) {
         // (420, 420) is about 28 pixels from the centre, more than twice the radius of 12.
         DrawCmd d = make_cmd(DrawKind::Particle, 400, 400, 0, 0, 0xFFFFFF);
         d.radius = 12;
         return d;
     },
     400, 400, 0xFFFFFF, 420, 420},
    {"half transparent",
     [](const SdlFixture&) {
         // Half of white over black: 255 * 0.5 is about 0x80 in each channel.
         DrawCmd d = make_cmd(DrawKind::Rect, 10, 10, 50, 50, 0xFFFFFF);
         d.alpha = 0.5;
         return d;
     },
     30, 30, 0x808080, 60, 60},
};

// Each case is painted alone in its own frame, so a shape left by an earlier case cannot satisfy a
// later one. The tolerance of 40 leaves room for smoothing and rounding.
TEST_F(Backend, DrawsEveryKindOfCommand) {
    for (const KindCase& k : kKinds) {
        auto px = paint({k.make(*this)});
        EXPECT_TRUE(near(at(px, k.x, k.y), k.expect, 40))
            << k.name << ": got " << std::hex << at(px, k.x, k.y) << " want " << k.expect;
        EXPECT_EQ(at(px, k.ox, k.oy), 0u) << k.name << ": drawn outside its shape";
    }
}

TEST_F(Backend, DrawsTextInItsColourWithOneTexturePerLine) {
    DrawCmd t = make_cmd(DrawKind::Text, 20, 20, 0, 0, 0xFF0000);
    t.text = "Korvandel#Korvandel";
    auto px = paint({t});
    int reddish = 0, second_line = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 200; ++x) {
            Colour c = at(px, x, y);
            // Counts clearly red pixels, and among them those below y 40, which belong to the
            // second line since the text starts at y 20.
            if (red(c) > 150 && green(c) < 60) ++reddish, second_line += y > 40;
            EXPECT_LT(green(c), 60) << "text not in its colour at " << x << "," << y;
        }
    EXPECT_GT(reddish, 50);
    EXPECT_GT(second_line, 20) << "the # break made no second line";
    // Both lines are the same text: one texture. A new colour reuses it too.
    EXPECT_EQ(backend->painter().cached_texts(), 1);
    // Colour has to be applied when the texture is drawn and not baked into it, otherwise this
    // repaint would add an entry.
    t.colours = {c_blue, c_blue, c_blue, c_blue};
    paint({t});
    EXPECT_EQ(backend->painter().cached_texts(), 1);
    // New words need a texture of their own; the old one is still kept one frame after its last
    // use, so the count is 2.
    t.text = "Other";
    paint({t});
    EXPECT_EQ(backend->painter().cached_texts(), 2);
}

// Text that changes all the time, such as a clock, would otherwise fill memory with textures. All
// 400 survive the frame that draws them.
TEST_F(Backend, TextTexturesNobodyDrawsAnyMoreAreDropped) {
    std::vector<DrawCmd> many;
    for (int i = 0; i < 400; ++i) {
        DrawCmd t = make_cmd(DrawKind::Text, 0, 0);
        t.text = "Time left: " + std::to_string(i);
        many.push_back(t);
    }
    paint(many);
    EXPECT_EQ(backend->painter().cached_texts(), 400);
    DrawCmd keep = make_cmd(DrawKind::Text, 0, 0);
    keep.text = "Pause";
    // Only "Pause" is drawn for 100 frames, so any age limit in the cache has to be shorter than
    // that for this test to pass.
    for (int f = 0; f < 100; ++f) paint({keep});
    EXPECT_EQ(backend->painter().cached_texts(), 1);
}

TEST_F(Backend, CentredTextStraddlesItsPoint) {
    DrawCmd t = make_cmd(DrawKind::Text, 320, 240, 0, 0, c_white);
    t.text = "Korvandel";
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    auto px = paint({t});
    // Counts bright pixels on each side of the point (320, 240). The left share may differ from
    // one half by 0.15 because the letters themselves are not symmetrical.
    int left = 0, right = 0, above = 0, below = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 220; x < 420; ++x)
            if (red(at(px, x, y)) > 128) (x < 320 ? left : right)++, (y < 240 ? above : below)++;
    // Also keeps the division below from dividing by zero when nothing was drawn.
    ASSERT_GT(left + right, 50);
    EXPECT_NEAR(double(left) / (left + right), 0.5, 0.15);
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

TEST_F(Backend, EnlargedTextKeepsItsLaidOutSize) {
    DrawCmd t = make_cmd(DrawKind::Text, 10, 10, 0, 0, c_white);
    t.text = "Korvandel";
    t.xscale = t.yscale = 3;
    auto px = paint({t});
    // Holds the rightmost bright column, which is where the text ends on screen.
    int right = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (red(at(px, x, y)) > 128) right = std::max(right, x);
    // The text's end is its start plus three times the unscaled width: a width of 70 would give 10
    // + 210 = 220, with 13.2 pixels allowed either way. The drawn size has to agree with
    // metrics(), which layout code measures with.
    double want = 10 + 3 * backend->metrics().width(-1, "Korvandel");
    EXPECT_NEAR(right, want, want * 0.06);
}

// The font file is named relative to assets_dir, so that folder has to be set and the font added
// before set_assets hands the assets to the backend. The DejaVu font must be installed at the path
// copied from, since copy_file throws if it is not there.
TEST_F(Backend, EnlargedTextFromAFontUnderTheAssetsFolder) {
    std::filesystem::create_directories(assets_dir + "/fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               assets_dir + "/fonts/body.ttf");
    assets.assets_dir = assets_dir;
    int body = assets.add_font(FontInfo{"fnt_body", "fonts/body.ttf", 16, false});
    backend->set_assets(&assets);
    // Scale 1 and scale 3 are both measured, so the font has to be found at its normal size and
    // when enlarged.
    for (double scale : {1.0, 3.0}) {
        DrawCmd t = make_cmd(DrawKind::Text, 10, 10, 0, 0, c_white);
        t.text = "Korvandel";
        t.font = body;
        t.xscale = t.yscale = scale;
        auto px = paint({t});
        int right = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (red(at(px, x, y)) > 128) right = std::max(right, x);
        double want = 10 + scale * backend->metrics().width(body, "Korvandel");
        EXPECT_NEAR(right, want, want * 0.06) << "scale " << scale;
    }
}

TEST_F(Backend, ImageSpritesShowTheirFrameFromAStrip) {
    // Two 8x8 frames side by side: green, then blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
    SDL_FillRect(s, &left, 0xFF00FF00);
    SDL_FillRect(s, &right, 0xFF0000FF);
    ASSERT_EQ(IMG_SavePNG(s, (assets_dir + "/strip.png").c_str()), 0);
    SDL_FreeSurface(s);
    // The sprite's own shape colour is red while the strip holds green and blue, so a strip that
    // was not loaded cannot pass by accident.
    int strip = add_sprite("spr_strip", 2, 8, 8, 0, 0, 0xFF0000, "strip.png");
    int missing = add_sprite("spr_missing", 1, 8, 8, 0, 0, 0xFFFF00, "nowhere.png");
    int lost = add_sprite("spr_lost", 2, 8, 8, 0, 0, 0x00FFFF, "battle/lost.png");
    backend->set_assets(&assets);
    DrawCmd a = sprite_cmd(strip, 10, 10), b = sprite_cmd(strip, 30, 10), m = sprite_cmd(missing, 50, 10);
    DrawCmd l = sprite_cmd(lost, 70, 10);
    // Frame 1 is the right half of the strip, the blue one; a keeps frame 0.
    b.frame = 1;
    ::testing::internal::CaptureStderr();
    // The capture starts just before this because the files are read while drawing. The second
    // paint shows that a missing file is not reported again in the next frame.
    auto px = paint({a, b, m, l});
    paint({m, l});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(near(at(px, 14, 14), 0x00FF00));
    EXPECT_TRUE(near(at(px, 34, 14), 0x0000FF));
    // A file that cannot be read falls back to the sprite's shape colour, said once for all sprites.
    EXPECT_TRUE(near(at(px, 54, 14), 0xFFFF00));
    EXPECT_TRUE(near(at(px, 72, 11), 0x00FFFF)) << "a box, with no frame mark along its top";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Backend, ViewsMapRoomToPortAndClip) {
    Frame f;
    f.views_enabled = true;
    // View 0 shows the room's top-left quarter over the whole left half, magnified.
    f.views[0].visible = true;
    // 160x240 of the room fills a port of 320x480, a scale of 2. View 1 has the same size as its
    // port and is only shifted right by 320.
    f.views[0].view = Rect{0, 0, 160, 240};
    f.views[0].port = Rect{0, 0, 320, 480};
    f.views[1].visible = true;
    f.views[1].view = Rect{0, 0, 320, 480};
    f.views[1].port = Rect{320, 0, 320, 480};
    DrawCmd in0 = make_cmd(DrawKind::Rect, 10, 10, 20, 20, c_red);
    in0.view = 0;
    // In view 0 the x range 150 to 400 becomes 300 to 800, and y 100 to 110 becomes 200 to 220.
    // Only the part up to the port's edge at 320 may show: 318 is green, 322 is not.
    DrawCmd wide = make_cmd(DrawKind::Rect, 150, 100, 400, 110, c_green);  // runs past view 0's port
    wide.view = 0;
    DrawCmd in1 = make_cmd(DrawKind::Rect, 10, 10, 20, 20, c_blue);
    in1.view = 1;
    auto px = paint({in0, wide, in1}, f);
    // The picture spans both ports side by side, 320 + 320.
    EXPECT_EQ(backend->picture_width(), 640);
    EXPECT_TRUE(near(at(px, 30, 30), c_red));  // room (15,15) magnified twice
    EXPECT_EQ(at(px, 12, 30), 0u);
    EXPECT_TRUE(near(at(px, 335, 15), c_blue));  // same room point in view 1's port
    EXPECT_TRUE(near(at(px, 318, 210), c_green));
    EXPECT_FALSE(near(at(px, 322, 210), c_green)) << "view 0 drew into view 1's port";
}

TEST_F(Backend, ScreenLayerIsScaledFromItsSizeAndDrawnLast) {
    Frame f;
    // The layer is 320x240 stretched over a 640x480 picture, so the red rectangle at 10 to 20
    // lands on 20 to 40. (50, 50) is outside it and shows the world's blue.
    f.gui_width = 320;
    f.gui_height = 240;
    DrawCmd gui = make_cmd(DrawKind::Rect, 10, 10, 20, 20, c_red);
    gui.gui = true;
    DrawCmd world = make_cmd(DrawKind::Rect, 0, 0, 100, 100, c_blue);
    auto px = paint({gui, world}, f);  // recorded first, still on top
    EXPECT_TRUE(near(at(px, 30, 30), c_red));
    EXPECT_TRUE(near(at(px, 50, 50), c_blue));
}

// With views enabled the picture takes its size from the visible port, here 800x600 and not the
// 640x480 seen without views.
TEST_F(Backend, PictureFollowsTheVisiblePorts) {
    Frame f;
    f.views_enabled = true;
    f.views[0].visible = true;
    f.views[0].view = Rect{0, 0, 800, 600};
    f.views[0].port = Rect{0, 0, 800, 600};
    paint({}, f);
    EXPECT_EQ(backend->picture_width(), 800);
    EXPECT_EQ(backend->picture_height(), 600);
}

TEST_F(Backend, CapturedFrameDrawsAsASprite) {
    paint({make_cmd(DrawKind::Rect, 0, 0, 640, 480, 0x336699)});
    // The capture takes the frame painted just before, so a paint has to come first. The slot
    // belongs to the caller until free_capture gives it back.
    int slot = backend->capture_last_frame();
    ASSERT_GE(slot, 0);
    SpriteInfo cap;
    cap.name = "captured";
    cap.width = 640, cap.height = 480;
    cap.captured = true;
    // A captured sprite has no file; the slot number is its only link to the pixels.
    cap.capture_slot = slot;
    int sprite = assets.add_sprite(cap);
    DrawCmd d = make_cmd(DrawKind::SpritePart, 0, 0, 640, 480);
    d.sprite = sprite;
    auto px = paint({d});
    EXPECT_TRUE(near(at(px, 320, 240), 0x336699, 4));
    backend->free_capture(slot);
    // The sprite entry outlives its slot. Drawing it after the slot is freed must leave the black
    // background and not fail.
    px = paint({d});
    EXPECT_EQ(at(px, 320, 240), 0u) << "a freed capture still draws";
}

TEST_F(Backend, SavesThePictureAsPng) {
    // Only the left half is painted, so the saved file has a coloured and a black part to compare.
    paint({make_cmd(DrawKind::Rect, 0, 0, 320, 480, 0xC08040)});
    std::string file = assets_dir + "/shot.png";
    std::string err;
    ASSERT_TRUE(backend->save_png(file, &err)) << err;
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 480);
    // Converted to a known layout first, since the PNG loader may choose another. Both samples are
    // in the first row: x 10 is painted, x 600 is opaque black.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    auto* row = static_cast<Uint32*>(rgb->pixels);
    EXPECT_EQ(row[10], 0xFFC08040u);
    EXPECT_EQ(row[600], 0xFF000000u);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
}

// ---- input

struct WideWindow : SdlFixture {
    void SetUp() override {
        window_w = 1280;  // twice as wide as the picture: black bars left and right
        window_h = 480;
        SdlFixture::SetUp();
    }
};

// SDL copies the event into its queue, so the local variable may go out of scope. The event waits
// there until the next poll.
void push_button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
}

TEST_F(WideWindow, PointerIsInPicturePixelsThroughTheLetterbox) {
    paint({});
    // The picture's 640x480 fits the 1280x480 window at scale 1, limited by the height. The 640
    // spare columns are split into bars of 320.
    SDL_Rect d = backend->letterbox();
    EXPECT_EQ(d.x, 320);
    EXPECT_EQ(d.w, 640);
    // Window x 420 less the bar of 320 is picture x 100.
    push_button(SDL_MOUSEBUTTONDOWN, 320 + 100, 50);
    RawInput in;
    backend->poll_input(in);
    EXPECT_TRUE(in.left_pressed);
    EXPECT_TRUE(in.left_down);
    EXPECT_DOUBLE_EQ(in.mouse_x, 100);
    EXPECT_DOUBLE_EQ(in.mouse_y, 50);
    // The far corner maps to (640, 480), one past the last pixel, and is passed on without being
    // clamped.
    push_button(SDL_MOUSEBUTTONUP, 320 + 640, 480);
    backend->poll_input(in);
    EXPECT_TRUE(in.left_released);
    EXPECT_FALSE(in.left_down);
    EXPECT_DOUBLE_EQ(in.mouse_x, 640);
    EXPECT_DOUBLE_EQ(in.mouse_y, 480);
}

// Pressed and released are marks for a single poll while left_down is the state at its end, so a
// quick tap sets both marks and leaves the button up. The second poll finds no events and must
// clear the marks.
TEST_F(Backend, PressAndReleaseInOneFrameAreBothSeen) {
    push_button(SDL_MOUSEBUTTONDOWN, 10, 10);
    push_button(SDL_MOUSEBUTTONUP, 10, 10);
    RawInput in;
    backend->poll_input(in);
    EXPECT_TRUE(in.left_pressed);
    EXPECT_TRUE(in.left_released);
    EXPECT_FALSE(in.left_down);
    backend->poll_input(in);
    EXPECT_FALSE(in.left_pressed || in.left_released);
}

void push_key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
}

TEST_F(Backend, KeysTheGameReadsGoDownAndUp) {
    // Several SDL keys may share one game key: both Enter keys give Enter, and the Android back
    // button acts as Backspace.
    const std::pair<SDL_Keycode, Key> keys[] = {
        {SDLK_ESCAPE, Key::Escape},       {SDLK_BACKSPACE, Key::Backspace}, {SDLK_AC_BACK, Key::Backspace},
        {SDLK_RETURN, Key::Enter},        {SDLK_KP_ENTER, Key::Enter},      {SDLK_KP_PLUS, Key::KP_Add},
        {SDLK_KP_MINUS, Key::KP_Subtract}};
    // The same RawInput goes through all the polls, so each key must be gone from keys_down before
    // the next one is tried.
    RawInput in;
    for (auto [sdl, key] : keys) {
        push_key(SDL_KEYDOWN, sdl);
        backend->poll_input(in);
        ASSERT_EQ(in.keys_pressed.size(), 1u) << SDL_GetKeyName(sdl);
        EXPECT_EQ(in.keys_pressed[0], key);
        EXPECT_EQ(in.keys_down, std::vector<Key>{key});
        push_key(SDL_KEYUP, sdl);
        backend->poll_input(in);
        EXPECT_EQ(in.keys_released, std::vector<Key>{key});
        EXPECT_TRUE(in.keys_down.empty());
    }
    // A key with no place in the game's own key list is dropped without a trace.
    push_key(SDL_KEYDOWN, SDLK_q);
    backend->poll_input(in);
    EXPECT_TRUE(in.keys_pressed.empty());
}

TEST_F(Backend, WheelAndTwoFingers) {
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 2;
    SDL_PushEvent(&w);
    // SDL gives finger positions as fractions of the window, from 0 to 1, so they have to be
    // scaled to the picture: 0.25 * 640 = 160 and 0.5 * 480 = 240.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
    finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);  // a third finger has no place
    RawInput in;
    backend->poll_input(in);
    EXPECT_EQ(in.wheel, 2);
    EXPECT_TRUE(in.touches[0].down && in.touches[0].pressed);
    EXPECT_TRUE(in.touches[1].down && in.touches[1].pressed);
    EXPECT_DOUBLE_EQ(in.touches[0].x, 160);
    EXPECT_DOUBLE_EQ(in.touches[1].x, 480);
    EXPECT_DOUBLE_EQ(in.touches[1].y, 240);

    // Finger 7 lifts from the first place while finger 9 stays in the second: fingers are followed
    // by id and do not move up when an earlier one leaves. Its new y is 0.25 * 480 = 120.
    finger(SDL_FINGERMOTION, 9, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    backend->poll_input(in);
    // The wheel counts the turns of one poll and starts again from 0.
    EXPECT_EQ(in.wheel, 0);
    EXPECT_FALSE(in.touches[0].down);
    EXPECT_TRUE(in.touches[1].down);
    EXPECT_FALSE(in.touches[1].pressed);
    EXPECT_DOUBLE_EQ(in.touches[1].y, 120);
}

// Frames are counted by calls of poll_input, starting at 1. A scripted tap or key is pressed in
// its own frame and released in the next, so the tap of frame 2 ends in frame 3, where the key
// goes down.
TEST_F(Backend, ScriptedInputArrivesInItsFrame) {
    backend->tap(2, 100, 200);
    backend->key(3, Key::Escape);
    RawInput in;
    backend->poll_input(in);  // frame 1
    EXPECT_FALSE(in.left_pressed);
    backend->poll_input(in);  // frame 2
    EXPECT_TRUE(in.left_pressed);
    EXPECT_DOUBLE_EQ(in.mouse_x, 100);
    EXPECT_DOUBLE_EQ(in.mouse_y, 200);
    backend->poll_input(in);  // frame 3
    EXPECT_TRUE(in.left_released);
    EXPECT_EQ(in.keys_pressed, std::vector<Key>{Key::Escape});
    backend->poll_input(in);  // frame 4
    EXPECT_EQ(in.keys_released, std::vector<Key>{Key::Escape});
}

TEST_F(Backend, ClosingTheWindowAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    RawInput in;
    // The quit event is still waiting in the queue; the request is noticed once poll_input reads
    // it.
    EXPECT_FALSE(backend->quit_requested());
    backend->poll_input(in);
    EXPECT_TRUE(backend->quit_requested());
}

// ---- a game on the window

struct Mover : Instance {
    void on_create() override { set_hspeed(4); }
    void on_draw() override {
        draw_self();
        draw_set_colour(c_white);
        draw_text(10, 10, "Korvandel");
    }
};

TEST_F(Backend, RunsAGameAndShowsItsFrames) {
    // The game gets its own copy of the fixture's assets, declared before the Game so that it
    // outlives it.
    Assets a = assets;
    Services none;
    Game g(*backend, none, a);
    RoomDef room;
    room.name = "rm_test";
    room.colour = 0x102030;
    // Runs when the room is entered, so the sprite is looked up by name in the game's assets at
    // that time.
    room.creation_code = [](Game& game) {
        Mover* m = game.create<Mover>(100, 240);
        m->sprite_index = game.assets().sprite("spr_red");
    };
    g.add_room(room);
    g.start();
    // Ten frames at 4 pixels take the mover from x 100 to about 140, and its starting point must
    // be clear again.
    g.run_frames(10);
    auto px = backend->read_picture();
    EXPECT_EQ(at(px, 600, 400), 0x102030u);
    EXPECT_TRUE(near(at(px, 140, 240), 0xFF0000)) << "the mover is not where ten frames took it";
    EXPECT_FALSE(near(at(px, 100, 240), 0xFF0000));
}

}  // namespace
}  // namespace eng::test
