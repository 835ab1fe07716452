/*
 * Checks the making of the game's art from a text recipe, going from the parser through the canvas
 * and sound operations to the finished drawn pieces. A recipe becomes a Recipe of sprites, drawn
 * pieces and sounds, and check_recipe holds that against the manifests loaded into eng::Assets.
 * Inputs are mostly tiny canvases and literal text; two tests read the real content and recipe
 * through KV_CONTENT_DIR and KV_ASSETS_DIR. Frames of a strip lie side by side, so a test gets one
 * frame by pasting the strip at a negative x into a canvas one frame wide.
 */
#include "tools/art/art_build.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/src/pieces.hpp"
#include "engine/core/text_parse.hpp"
#include "tools/art/picture.hpp"
#include "tools/art/recipe.hpp"
#include "tools/art/sound_file.hpp"

namespace art {
namespace {

// An empty list is the refusal, so a word without braces has to come back as a list of itself.
// Ranges run in either direction, a comma list keeps its written order, and the braces may also
// stand in the changes after '@'. A second pair in one word is refused, not multiplied out.
TEST(ArtRecipe, BracesGiveOneWordPerItemAndRejectWhatTheyCannotRead) {
    struct Case {
        const char* word;
        std::vector<std::string> want;
    } cases[] = {
        {"a.png", {"a.png"}},
        {"run{1..3}.png", {"run1.png", "run2.png", "run3.png"}},
        {"die-{3..1}", {"die-3", "die-2", "die-1"}},
        {"f{7,2,5}.png@turn=4", {"f7.png@turn=4", "f2.png@turn=4", "f5.png@turn=4"}},
        {"x@dy={0,1}", {"x@dy=0", "x@dy=1"}},
        {"bad{1..}", {}},
        {"bad{1,,2}", {}},
        {"open{1,2", {}},
        {"close}", {}},
        {"two{1,2}and{3,4}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_braces(c.word), c.want) << c.word;
}

TEST(ArtRecipe, ReadsEveryKindOfLineWithItsOptions) {
    Recipe r;
    std::string err;
    ASSERT_TRUE(
        parse_recipe("# comment\n"
                     "sprite spr_a flip clip centre team=2E419B tint=FFFF00 shrink=0.5 : u/a{1..2}.png "
                     "u/b.png@turn=-30@alpha=0.5@dy=2   # trailing\n"
                     "sprite spr_c corner : c.png\n"
                     "drawn spr_b fortress\n"
                     "sound snd_a sounds/a.wav\n"
                     "sound snd_m music/m.ogg max=90\n",
                     &r, &err))
        << err;
    ASSERT_EQ(r.sprites.size(), 2u);
    const SpriteRecipe& s = r.sprites[0];
    EXPECT_EQ(s.name, "spr_a");
    EXPECT_TRUE(s.flip);
    EXPECT_TRUE(s.clip);
    EXPECT_EQ(s.anchor, Anchor::Centre);
    ASSERT_TRUE(s.team);
    EXPECT_EQ(s.team->mid, 0x2E419Bu);
    EXPECT_EQ(s.tint, 0xFFFF00u);
    EXPECT_DOUBLE_EQ(s.shrink, 0.5);
    // u/a{1..2}.png counts as two frames and u/b.png is the third, so the changes written after
    // b.png belong to index 2 alone.
    ASSERT_EQ(s.frames.size(), 3u);
    EXPECT_EQ(s.frames[1].path, "u/a2.png");
    EXPECT_EQ(s.frames[2].path, "u/b.png");
    EXPECT_DOUBLE_EQ(s.frames[2].turn, -30);
    EXPECT_DOUBLE_EQ(s.frames[2].alpha, 0.5);
    EXPECT_DOUBLE_EQ(s.frames[2].dy, 2);
    EXPECT_EQ(r.sprites[1].anchor, Anchor::Corner);
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_EQ(r.drawn[0].piece, "fortress");
    ASSERT_EQ(r.sounds.size(), 2u);
    // Without max= the limit stays 0. The text max=0 is itself refused as a bad option, so a 0
    // here can only come from a line that named no limit.
    EXPECT_DOUBLE_EQ(r.sounds[0].max_seconds, 0);
    EXPECT_DOUBLE_EQ(r.sounds[1].max_seconds, 90);
    // The line number counts the comment and treats the two joined literals of spr_a as one line:
    // comment 1, spr_a 2, spr_c 3, spr_b 4, snd_a 5, snd_m 6.
    EXPECT_EQ(r.sounds[1].line, 6);
}

// A known option with a value it cannot take, such as team=blue or shrink=2, is reported with the
// same words as an option that does not exist. Paths that climb with '..' or begin at the root are
// refused for sprites, and a climbing one for sounds too.
TEST(ArtRecipe, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"sprite spr_a : ../../etc/x.png", "bad path"},
        {"sprite spr_a : /etc/x.png", "bad path"},
        {"sound snd_a ../x.ogg", "bad path"},
        {"sprite spr_a flop : a.png", "unknown option"},
        {"sprite spr_a team=blue : a.png", "unknown option"},
        {"sprite spr_a shrink=2 : a.png", "unknown option"},
        {"sprite spr_a flip clip", "missing ':'"},
        {"sprite spr_a :", "expected sprite NAME"},
        {"sprite spr_a : a.png@spin=3", "bad frame change"},
        {"sprite spr_a : a{1..x}.png", "bad braces"},
        {"sound snd_a a.ogg loud", "bad option"},
        {"sound snd_a a.ogg max=0", "bad option"},
        {"picture spr_a a.png", "expected sprite, drawn or sound"},
        {"drawn spr_a", "expected sprite, drawn or sound"},
    };
    for (const auto& c : cases) {
        Recipe r;
        std::string err;
        EXPECT_FALSE(parse_recipe(std::string("# first\n") + c.line + "\n", &r, &err)) << c.line;
        EXPECT_NE(err.find("line 2: "), std::string::npos) << c.line << ": " << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.line << ": " << err;
    }
}

// A canvas with one opaque block.
Canvas block(int w, int h, int x0, int y0, int x1, int y1, C colour = rgb(0xFFFFFF)) {
    // Both corners belong to the block: x from 26 to 45 is 20 pixels wide, and equal corners fill
    // a single pixel. The rest of the canvas is left as the constructor made it.
    Canvas c(w, h);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) c.blend(x, y, colour);
    return c;
}

// Gives the four doubles of one pixel, red, green, blue and alpha, each from 0 to 1. Rows follow
// each other, so (3, 0) starts at px[12]. The pointer goes into the canvas's own pixels and the
// position is not checked, so keep it inside the canvas and the canvas alive.
const double* at(const Canvas& c, int x, int y) {
    return &c.px[(size_t(y) * c.w + x) * 4];
}

TEST(ArtPicture, TeamMagentaTakesTheSidesColourAndOtherColoursStay) {
    Canvas c(4, 1);
    c.blend(0, 0, rgb(0xEC008C));  // the range's reference shade
    c.blend(1, 0, rgb(0x55002A));  // one of its dark shades
    c.blend(2, 0, rgb(0xFDE9F1));  // one of its light shades
    c.blend(3, 0, rgb(0xEC008D));  // near it, but not the package's colour
    recolour_team(c, {0x2E419B});
    EXPECT_NEAR(at(c, 0, 0)[0] * 255, 0x2E, 1);
    EXPECT_NEAR(at(c, 0, 0)[1] * 255, 0x41, 1);
    EXPECT_NEAR(at(c, 0, 0)[2] * 255, 0x9B, 1);
    for (int k = 0; k < 3; ++k) {
        // The small allowance lets a channel of the dark shade equal the side's colour, while the
        // light shade must be strictly above it in all three channels.
        EXPECT_LT(at(c, 1, 0)[k], at(c, 0, 0)[k] + 1e-9) << "the dark shade stays darker";
        EXPECT_GT(at(c, 2, 0)[k], at(c, 0, 0)[k]) << "the light shade stays lighter";
    }
    // This shade is one step of blue away from the reference, so it shows that the recolouring
    // picks exact package shades and not a neighbourhood. Half a step of 255 is allowed, too
    // little to hide a change.
    EXPECT_NEAR(at(c, 3, 0)[0] * 255, 0xEC, 0.5);
    EXPECT_NEAR(at(c, 3, 0)[2] * 255, 0x8D, 0.5);
}

TEST(ArtPicture, MirroringAndTurningMoveThePixels) {
    Canvas c = block(5, 3, 0, 1, 0, 1);
    Canvas m = mirrored(c);
    // Column x goes to w - 1 - x, here 0 to 4, and the row stays.
    EXPECT_DOUBLE_EQ(at(m, 4, 1)[3], 1);
    EXPECT_DOUBLE_EQ(at(m, 0, 1)[3], 0);

    // A tall bar turned a quarter about its foot lies along the ground to the right.
    Canvas bar = block(20, 20, 9, 0, 10, 19);
    int grow = 0;
    // The turned canvas is larger than the old one, and grow receives the margin added on its left
    // and top. Subtracting it brings positions back to the bar's own coordinates. The bar is 20
    // tall and stands on (10, 20), so it should reach from x 10 to 30; the tolerance of 1.5 covers
    // half its thickness and the softened edge.
    Canvas t = turned(bar, 90, 10, 20, &grow);
    Bounds b = content_bounds(t, 0.5);
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(b.y1 + 1 - grow, 20, 1.5);
    EXPECT_NEAR(b.x0 - grow, 10, 1.5);
    EXPECT_NEAR(b.x1 + 1 - grow, 30, 1.5);
}

TEST(ArtPicture, FramesShareOneScaleAndStandOnTheOrigin) {
    // 72-pixel frames like the package's: a 20x40 body, the second frame reaching far right.
    Canvas stand = block(72, 72, 26, 20, 45, 59);
    Canvas reach = block(72, 72, 26, 20, 71, 59);
    // The arguments after the frames are the size of one output frame, 40x60, and the origin
    // inside it, (20, 56). The second frame reaches 36 pixels right of the middle while only 20
    // are left beside the origin, so the common scale is about 20/36 and the 40-pixel body comes
    // out about 22 high.
    Canvas strip = fit_strip({stand, reach}, 40, 60, 20, 56, Anchor::Feet);
    ASSERT_EQ(strip.w, 80);
    ASSERT_EQ(strip.h, 60);
    Canvas f0(40, 60), f1(40, 60);
    f0.paste(strip, 0, 0);
    // Moving the strip left by one frame width puts the second frame at 0; whatever falls outside
    // the small canvas is dropped by paste.
    f1.paste(strip, -40, 0);
    Bounds b0 = content_bounds(f0, 0.5), b1 = content_bounds(f1, 0.5);
    // The feet on the origin's line, the body around its middle.
    EXPECT_NEAR(b0.y1 + 1, 56, 1);
    EXPECT_NEAR((b0.x0 + b0.x1 + 1) / 2.0, 20, 1);
    // One scale for both: the same height, and the reaching frame still inside.
    EXPECT_EQ(b0.y1 - b0.y0, b1.y1 - b1.y0);
    EXPECT_LE(b1.x1, 39);
    EXPECT_GE(b1.x1, 38);

    // Clipped, the first frame alone sets the scale: the body is taller and the reach is cut off.
    Canvas clipped = fit_strip({stand, reach}, 40, 60, 20, 56, Anchor::Feet, 1.0, true);
    // With the reach ignored, the height above the origin decides: 56 pixels for a body of 40 is a
    // scale of 1.4, which brings the head up to row 0. The body is then 28 wide and still fits.
    Canvas c0(40, 60);
    c0.paste(clipped, 0, 0);
    Bounds bc = content_bounds(c0, 0.5);
    EXPECT_GT(bc.y1 - bc.y0, b0.y1 - b0.y0);
    EXPECT_NEAR(bc.y0, 0, 1);
}

TEST(ArtSound, LevellingAndCuttingKeepTheSoundClear) {
    Pcm p;
    p.rate = 1000;
    p.channels = 2;
    // Two channels at rate 1000 make 4000 samples last two seconds. The louder channel peaks at
    // 4000 of 32768, about 0.12, so reaching 0.45 takes a gain of about 3.7, just under the limit
    // of 4.
    for (int i = 0; i < 4000; ++i) p.samples.push_back(std::int16_t(i % 2 ? -4000 : 2000));
    level_peak(p, 0.45, 4);
    EXPECT_NEAR(peak_of(p), 0.45, 0.001);
    Pcm quiet = p;
    // A hundredth of the levelled sound peaks near 0.0045. Full levelling would need a gain of
    // 100, but the limit of 4 stops it near 0.018.
    for (auto& s : quiet.samples) s = std::int16_t(s / 100);
    level_peak(quiet, 0.45, 4);
    EXPECT_LT(peak_of(quiet), 0.45 * 4 / 100 + 0.001) << "a near-silent sound is not blown up";

    // 1.5 seconds are 1500 steps of two channels, hence 3000 samples. The fade takes the last half
    // second, from sample 2000 on, so sample 1001 still has its full level of about 14700.
    limit_length(p, 1.5, 0.5);
    ASSERT_EQ(p.samples.size(), 3000u);
    EXPECT_LE(std::abs(int(p.samples.back())), 40) << "the cut fades out";
    EXPECT_GT(std::abs(int(p.samples[1001])), 14000) << "before the fade it plays at its level";

    auto wav = wav_bytes(p);
    // A 44-byte header comes before two bytes for each sample, 6044 bytes here.
    ASSERT_EQ(wav.size(), 44 + p.samples.size() * 2);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[22], 2);  // channels
}

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value; after a
// failed load the tests go on with what was read.
eng::Assets manifests(const std::string& sprites, const std::string& sounds) {
    eng::Assets a;
    std::string err;
    EXPECT_TRUE(a.load_sprites(sprites, "sprites.txt", &err)) << err;
    EXPECT_TRUE(a.load_sounds(sounds, "sounds.txt", &err)) << err;
    return a;
}

TEST(ArtCheck, EveryFileTheManifestsNameIsMadeOnceWithItsFrames) {
    // spr_shape and snd_b name no file, so the recipe must not make them. The other entries each
    // need exactly one line that does.
    eng::Assets a = manifests(
        "spr_unit 2 10 10 5 9 file=battle/unit.png\n"
        "spr_box 1 10 10 0 0 file=battle/box.png\n"
        "spr_shape 1 10 10 0 0\n"
        "spr_lost 1 10 10 0 0 file=battle/lost.png\n",
        "snd_a 0 file=sound/a.wav\nsnd_b 1\n");
    struct Case {
        const char* recipe;
        std::vector<std::string> problems;  // a piece of each line, in order
    } cases[] = {
        {"sprite spr_unit : a.png b.png\ndrawn spr_box fortress\ndrawn spr_lost wall\nsound snd_a a.ogg\n",
         {}},
        {"sprite spr_unit : a.png\ndrawn spr_box fortress\ndrawn spr_lost wall\nsound snd_a a.ogg\n",
         {"'spr_unit' has 1 frames, registered with 2"}},
        {"sprite spr_unit : a.png b.png\ndrawn spr_box castle\nsound snd_a a.ogg\n",
         {"no drawn piece 'castle'", "battle/lost.png is neither in assets/ nor in the recipe"}},
        {"sprite spr_unit : a.png b.png\ndrawn spr_box fortress\ndrawn spr_box fortress\ndrawn spr_lost "
         "wall\n"
         "sound snd_a a.ogg\n",
         {"'spr_box' made twice"}},
        {"sprite spr_unit : a.png b.png\ndrawn spr_box fortress\ndrawn spr_lost wall\ndrawn spr_shape oil\n"
         "drawn spr_none oil\nsound snd_a a.ogg\nsound snd_b b.ogg\nsound snd_c c.ogg\n",
         {"sprite 'spr_shape' has no file", "no sprite 'spr_none'", "sound 'snd_b' has no file",
          "no sound 'snd_c'"}},
        {"sprite spr_unit : a.png b.png\ndrawn spr_box fortress\ndrawn spr_lost wall\n",
         {"sound 'snd_a': sound/a.wav is neither in assets/ nor in the recipe"}},
    };
    for (const auto& c : cases) {
        Recipe r;
        std::string err;
        ASSERT_TRUE(parse_recipe(c.recipe, &r, &err)) << err;
        // The directory does not exist, so no file can count as already present and the recipe
        // alone has to supply each one. The problems come in a fixed order, which the loop below
        // relies on.
        auto got = check_recipe(r, a, "/nonexistent");
        // Must stop the test on a mismatch, since the loop indexes c.problems by the length of
        // got.
        ASSERT_EQ(got.size(), c.problems.size()) << c.recipe << (got.empty() ? "" : got[0]);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NE(got[i].find(c.problems[i]), std::string::npos) << got[i];
    }
}

// The game's own recipe covers every picture and sound its manifests name (no art package needed).
TEST(ArtCheck, TheGamesRecipeCoversItsManifests) {
    eng::Assets a;
    std::string err, text;
    ASSERT_TRUE(a.load(KV_CONTENT_DIR, &err)) << err;
    ASSERT_TRUE(eng::read_text_file(std::string(KV_ASSETS_DIR) + "/recipe.txt", &text));
    Recipe r;
    ASSERT_TRUE(parse_recipe(text, &r, &err)) << err;
    // Files already in the assets directory count as covered. Each problem becomes its own
    // failure, so one run lists them all.
    for (const auto& p : check_recipe(r, a, KV_ASSETS_DIR)) ADD_FAILURE() << p;
    // Every sound of the game's table is a real one.
    for (int i = 0; i < a.sound_count(); ++i) {
        // rfind with position 0 matches only at the start of the name, so this passes over sounds
        // whose names begin with snd_engine.
        if (a.sound_info(i)->name.rfind("snd_engine", 0) == 0) continue;
        EXPECT_FALSE(a.sound_info(i)->file.empty()) << a.sound_info(i)->name;
    }
}

}  // namespace
}  // namespace art

namespace art {
namespace {

// Every drawn sprite of the game's recipe comes out at its registered strip size and shows something,
// even with no package to compose from.
TEST(ArtPieces, EachDrawnSpriteFillsItsStrip) {
    // SDL_ttf has to be started before any piece can open a font, and it returns 0 on success.
    ASSERT_EQ(TTF_Init(), 0);
    eng::Assets a;
    std::string err, text;
    ASSERT_TRUE(a.load(KV_CONTENT_DIR, &err)) << err;
    ASSERT_TRUE(eng::read_text_file(std::string(KV_ASSETS_DIR) + "/recipe.txt", &text));
    Recipe r;
    ASSERT_TRUE(parse_recipe(text, &r, &err)) << err;
    auto all = pieces::all();
    // A loader that finds nothing: a piece must then draw something of its own in every frame
    // instead of leaving it empty.
    pieces::Loader none = [](const std::string&, Canvas*) { return false; };
    ASSERT_FALSE(r.drawn.empty());
    for (const auto& d : r.drawn) {
        const eng::SpriteInfo* info = a.sprite_info(a.sprite(d.name));
        ASSERT_TRUE(info) << d.name;
        // The piece is given the size of one frame and the number of frames, and returns the whole
        // strip.
        Canvas c = all.at(d.piece)({info->width, info->height, info->frames}, none);
        EXPECT_EQ(c.w, info->width * info->frames) << d.name;
        EXPECT_EQ(c.h, info->height) << d.name;
        for (int k = 0; k < info->frames; ++k) {
            Canvas frame(info->width, info->height);
            frame.paste(c, -k * info->width, 0);
            // Looks at the frames one by one, because a full first frame would otherwise hide an
            // empty later one. Only pixels at least about half opaque count as content.
            EXPECT_FALSE(content_bounds(frame, 0.5).empty()) << d.name << " frame " << k;
        }
    }
    TTF_Quit();
}

// The village slot's frames stay apart by colour however the house picture looks: neutral, own,
// protected and each alliance are told by the ground and pennant.
TEST(ArtPieces, MapVillageFramesTellTheirStatesApart) {
    ASSERT_EQ(TTF_Init(), 0);
    pieces::Loader house = [](const std::string&, Canvas* out) {
        *out = Canvas(72, 72);
        out->round_rect(14, 20, 58, 60, 2, rgb(0x907050), rgb(0x604030));
        return true;
    };
    const pieces::Size size{96, 96, 8};
    Canvas c = pieces::all().at("map_village")(size, house);
    // Averaged over the pixels that change from frame to frame (the house is the same in all).
    auto px = [&](int k, int x, int y) { return at(c, k * size.w + x, y); };
    // One running sum per frame, from zero: colour weighted by opacity, with the opacity itself
    // summed in a.
    std::vector<C> means(size_t(size.frames), C{0, 0, 0, 0});
    for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) {
            bool changes = false;
            // Compares each later frame with frame 0 only, which is enough: if all of them match
            // frame 0, they match each other.
            for (int k = 1; k < size.frames && !changes; ++k)
                for (int i = 0; i < 4; ++i)
                    changes = changes || std::abs(px(k, x, y)[i] - px(0, x, y)[i]) > 0.01;
            if (!changes) continue;
            for (int k = 0; k < size.frames; ++k) {
                const double* p = px(k, x, y);
                C& m = means[size_t(k)];
                // Weighting by alpha keeps the unseen colour of a transparent pixel out of the
                // mean; a half-opaque pixel counts half.
                m.r += p[0] * p[3], m.g += p[1] * p[3], m.b += p[2] * p[3], m.a += p[3];
            }
        }
    // Were all frames alike, no pixel would have been counted and 0/0 would give NaN. The
    // comparison below is false for NaN, so that case fails too.
    for (C& m : means) m = {m.r / m.a, m.g / m.a, m.b / m.a, 1};
    for (int i = 0; i < size.frames; ++i)
        for (int j = i + 1; j < size.frames; ++j) {
            // Distance in colour space with channels from 0 to 1. The limit of 0.12 equals about
            // 31 of 255 steps in a single channel, and the 8 frames make 28 pairs.
            double d = std::hypot(means[i].r - means[j].r, means[i].g - means[j].g, means[i].b - means[j].b);
            EXPECT_GT(d, 0.12) << "frames " << i << " and " << j;
        }
    TTF_Quit();
}

// The map's grass covers its tile and repeats without a seam: the tile laid twice each way is the same
// as the ground laid at twice the size.
TEST(ArtPieces, MapGroundRepeatsWithoutSeamsOrGaps) {
    pieces::Loader hex = [](const std::string&, Canvas* out) {
        *out = Canvas(72, 72);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x) {
                double cx = x + 0.5, cy = y + 0.5, dx = std::abs(cx - 36), dy = std::abs(cy - 36);
                // A hexagon with flat top and bottom: the half width is 36 in the middle rows and
                // shrinks to 18 at the edges. Its corners stay transparent, so neighbours must
                // cover them, and the colour changes with x and y, so a shifted copy shows.
                if (dx <= 18 + (36 - dy) / 2) out->blend(x, y, {x / 72.0, y / 72.0, 0.5, 1});
            }
        return true;
    };
    const auto ground = pieces::all().at("map_ground");
    Canvas tile = ground({432, 288, 1}, hex), twice = ground({864, 576, 1}, hex);
    for (int y = 0; y < twice.h; ++y)
        for (int x = 0; x < twice.w; ++x) {
            // The remainder finds the matching pixel of the small tile, so column 432 of the large
            // ground is compared with column 0. A pattern that did not fit the tile would differ
            // from there on.
            const double *a = at(twice, x, y), *b = at(tile, x % tile.w, y % tile.h);
            ASSERT_NEAR(b[3], 1, 1e-9) << x % tile.w << "," << y % tile.h;
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(a[k], b[k], 1e-9) << x << "," << y;
        }
}

}  // namespace
}  // namespace art
