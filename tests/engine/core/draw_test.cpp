/*
 * Runs frames of a headless game and compares the recorded draw commands with what instances,
 * views, backgrounds and particles should have produced. A typical test places its instances in
 * the started empty room, runs a frame and then reads the command list from the world's frame, in
 * the order it was recorded. Labeller and Shapes are instances with known drawing, and texts_of
 * shortens a list to strings that show order and view. Other tests measure text, or compare
 * captured and kept frames with what was shown.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class DrawTest : public EngineTest {
  protected:
    // The room has to exist before start, and no frame runs here, so the first frame a test runs
    // is number 1.
    void SetUp() override {
        add_empty_room();
        game().start();
    }
    // Hands out a reference into the world's frame, not a copy: read it after run_frame and don't
    // hold elements past the next one.
    const std::vector<DrawCmd>& cmds() { return world_.frame().list.cmds; }
};

// Draws a text naming itself, so the list shows who drew when.
class Labeller : public Instance {
  public:
    std::string label;
    void on_draw() override { draw_text(x, y, label); }
    // The prefix tells the two handlers apart once both texts stand in the same list.
    void on_draw_gui() override { draw_text(0, 0, "gui:" + label); }
};

// Keeps the text commands in list order and drops other kinds. A view index of 0 or more is
// appended, so "x" drawn in view 2 becomes "x@2"; a negative view leaves the text bare.
std::vector<std::string> texts_of(const std::vector<DrawCmd>& cmds) {
    std::vector<std::string> out;
    for (const auto& c : cmds)
        if (c.kind == DrawKind::Text)
            out.push_back(c.text + (c.view >= 0 ? "@" + std::to_string(c.view) : ""));
    return out;
}

TEST_F(DrawTest, DeepestFirstTiesInCreationOrderThenTheScreenLayer) {
    struct Layer {
        const char* label;
        int depth;
        bool visible;
    };
    // Rows are in creation order, which differs from depth order on purpose. Sorted by falling
    // depth the visible ones give 100, 0, 0, -10, and mid1 stays ahead of mid2 because it was
    // created first. The hidden one would fall between back and mid1.
    const Layer layers[] = {{"front", -10, true},
                            {"back", 100, true},
                            {"mid1", 0, true},
                            {"hidden", 50, false},
                            {"mid2", 0, true}};
    for (const auto& s : layers) {
        auto* l = game().create<Labeller>(1, 2);
        l->label = s.label;
        l->depth = s.depth;
        l->visible = s.visible;
    }
    game().run_frame();
    // The screen layer follows the whole scene and repeats its depth order; the invisible instance
    // is missing from both halves.
    EXPECT_EQ(texts_of(cmds()), (std::vector<std::string>{"back", "mid1", "mid2", "front", "gui:back",
                                                          "gui:mid1", "gui:mid2", "gui:front"}));
    // rfind from position 0 can match only at the start, so the gui flag must agree with the
    // handler that drew the text.
    for (const auto& c : cmds()) EXPECT_EQ(c.gui, c.text.rfind("gui:", 0) == 0) << c.text;
}

TEST_F(DrawTest, EveryVisibleViewDrawsTheSceneOnceAndTheScreenLayerOnce) {
    game().set_views_enabled(true);
    // The first rectangle is the part of the room shown, the second is the port it fills in the
    // picture.
    game().view(0) = View{true, {0, 0, 320, 240}, {0, 0, 640, 480}};
    game().view(2) = View{true, {500, 500, 100, 100}, {540, 380, 100, 100}};
    // Switching off the middle view shows that commands carry the view's own index, 0 and 2, not a
    // running count of visible views.
    game().view(1).visible = false;
    auto* l = game().create<Labeller>(1, 2);
    l->label = "x";
    game().run_frame();
    EXPECT_EQ(texts_of(cmds()), (std::vector<std::string>{"x@0", "x@2", "gui:x"}));
    const Frame& f = world_.frame();
    EXPECT_TRUE(f.views_enabled);
    EXPECT_EQ(f.views[2].port.x, 540);
    // Both ports end at the same right edge (0 + 640 and 540 + 100) and bottom edge (0 + 480 and
    // 380 + 100), hence 640 by 480.
    EXPECT_EQ(f.picture_width(), 640);
    EXPECT_EQ(f.picture_height(), 480);
}

TEST_F(DrawTest, SpriteCommandCarriesFrameTransformBlendAndClampedAlpha) {
    // A Probe calls draw_self when drawn and only logs in its screen layer handler, so exactly one
    // command is expected below.
    Probe* p = probe("p", 50, 60, "strip");
    // Stops the animation, so the frame drawn depends only on the index set next.
    p->image_speed = 0;
    // The strip has 4 frames: 6.7 less one full round of 4 is 2.7, and its whole part is 2.
    p->image_index = 6.7;  // wraps to frame 2
    p->image_xscale = -1;
    p->image_yscale = 2;
    p->image_angle = 30;
    p->image_blend = c_red;
    p->image_alpha = 1.7;  // above 1 draws opaque
    game().run_frame();
    ASSERT_EQ(cmds().size(), 1u);
    const DrawCmd& c = cmds()[0];
    EXPECT_EQ(c.kind, DrawKind::Sprite);
    EXPECT_EQ(c.sprite, spr("strip"));
    EXPECT_EQ(c.frame, 2);
    EXPECT_EQ(c.x, 50);
    EXPECT_EQ(c.xscale, -1);
    EXPECT_EQ(c.yscale, 2);
    EXPECT_EQ(c.angle, 30);
    EXPECT_EQ(c.colour, c_red);
    EXPECT_EQ(c.alpha, 1);
}

// Draws one of each shape with the draw state it finds.
class Shapes : public Instance {
  public:
    // The state is set first, then nine shapes are drawn in the order the test indexes them. The
    // text call passes its own colours and alpha, which win over the state; the plain rectangle
    // passes none and takes blue at 0.5.
    void on_draw() override {
        draw_set_colour(c_blue);
        draw_set_alpha(0.5);
        draw_set_font(1);
        draw_set_halign(HAlign::Center);
        draw_set_valign(VAlign::Bottom);
        draw_text_transformed_colour(10, 20, "a#b", 2, 3, 0, c_aqua, c_lime, c_yellow, c_blue, 0.25);
        draw_rectangle(1, 2, 3, 4, true);
        draw_rectangle_colour(1, 2, 3, 4, c_red, c_green, c_blue, c_white, false);
        draw_roundrect(0, 0, 10, 10, false, 4);
        draw_roundrect_shaded(0, 0, 10, 10, c_aqua, c_blue);
        draw_line_width(0, 0, 5, 5, 3);
        draw_arrow(0, 0, 9, 9, 6);
        draw_circle(5, 5, 2, true);
        // 150 overfills the bar on purpose. Once it is cut to 100, the test expects the last
        // colour passed, c_green.
        draw_healthbar(0, 0, 100, 8, 150, c_black, c_red, c_green);
        // Alpha and alignment are put back because draw state outlives the handler. The colour
        // stays blue, which the test checks after the frame.
        draw_set_alpha(1);
        draw_set_halign(HAlign::Left);
        draw_set_valign(VAlign::Top);
    }
};

TEST_F(DrawTest, ShapesAndTextAreRecordedWithTheDrawState) {
    game().create<Shapes>(0, 0);
    game().run_frame();
    // Nine drawing calls give nine commands: the state setters record nothing, and Shapes has no
    // screen layer handler.
    ASSERT_EQ(cmds().size(), 9u);
    const DrawCmd& t = cmds()[0];
    EXPECT_EQ(t.kind, DrawKind::Text);
    EXPECT_EQ(t.text, "a#b") << "line breaks are kept for the renderer";
    EXPECT_EQ(t.font, 1);
    EXPECT_EQ(t.halign, HAlign::Center);
    EXPECT_EQ(t.valign, VAlign::Bottom);
    EXPECT_EQ(t.xscale, 2);
    EXPECT_EQ(t.yscale, 3);
    EXPECT_EQ(t.colours, (std::array<Colour, 4>{c_aqua, c_lime, c_yellow, c_blue}));
    // The alpha of the call, not the 0.5 held in the draw state.
    EXPECT_EQ(t.alpha, 0.25);

    const DrawCmd& r = cmds()[1];
    EXPECT_EQ(r.kind, DrawKind::Rect);
    // The last argument of draw_rectangle asks for an outline, so true there is recorded as not
    // filled. The circle below works the same way.
    EXPECT_FALSE(r.filled);
    EXPECT_EQ(r.colour, c_blue);
    EXPECT_EQ(r.alpha, 0.5);
    // The second corner is recorded as a coordinate: x runs from 1 to 3, so x2 is 3 and not the
    // width 2.
    EXPECT_EQ(r.x2, 3);

    // Four corner colours turn the rectangle into a kind of its own.
    EXPECT_EQ(cmds()[2].kind, DrawKind::Gradient);
    EXPECT_EQ(cmds()[2].colours[1], c_green);
    EXPECT_EQ(cmds()[3].kind, DrawKind::RoundRect);
    EXPECT_EQ(cmds()[3].radius, 4);
    // Shading is a flag on the command, and its two colours take the first two of the four colour
    // slots.
    EXPECT_TRUE(cmds()[4].shaded);
    EXPECT_EQ(cmds()[4].colours[0], c_aqua);
    EXPECT_EQ(cmds()[4].colours[1], c_blue);
    EXPECT_EQ(cmds()[5].kind, DrawKind::Line);
    EXPECT_EQ(cmds()[5].width, 3);
    EXPECT_EQ(cmds()[6].kind, DrawKind::Arrow);
    EXPECT_EQ(cmds()[7].kind, DrawKind::Circle);
    EXPECT_FALSE(cmds()[7].filled);
    const DrawCmd& hb = cmds()[8];
    EXPECT_EQ(hb.kind, DrawKind::HealthBar);
    // For a health bar the width field carries the amount, not a line width.
    EXPECT_EQ(hb.width, 100) << "the amount is clamped to 0..100";
    EXPECT_EQ(hb.colour, c_green);
    // The state set in a draw handler stays for the next one, as in the game's own draw code.
    EXPECT_EQ(game().draw_state().colour, c_blue);
}

TEST_F(DrawTest, TextLinesBreakAtHashAndLineEnds) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A text with n breaks gives n + 1 lines, so "" is one empty line and "#" is two. "\r\n"
    // counts as a single break, which is why "a\r\nb\nc" gives three lines and not four; a lone
    // "\r" breaks as well.
    const Case cases[] = {
        {"", {""}},      {"one", {"one"}},         {"a#b", {"a", "b"}},    {"a\r\nb\nc", {"a", "b", "c"}},
        {"#", {"", ""}}, {"x##y", {"x", "", "y"}}, {"end\r", {"end", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(text_lines(c.text), c.lines) << c.text;
}

TEST_F(DrawTest, StringSizeMeasuresTheWidestLineAndEveryLine) {
    double one = string_width("Pause");
    // Only a loose lower bound, since the exact width depends on the font.
    EXPECT_GT(one, 10);
    // "Pause" is the wider line, so adding "Go" below or above it must not change the result.
    EXPECT_DOUBLE_EQ(string_width("Pause#Go"), one);
    EXPECT_DOUBLE_EQ(string_width("Go\r\nPause"), one);
    double lh = string_height("Pause");
    EXPECT_GT(lh, 10);
    // Height is a plain multiple of the line height: three lines add no extra gap.
    EXPECT_DOUBLE_EQ(string_height("a#b#c"), 3 * lh);
    EXPECT_EQ(string_width(""), 0);
}

TEST_F(DrawTest, ParticlesAreDrawnBelowOrAboveTheInstancesAndFadeAway) {
    auto* l = game().create<Labeller>(0, 0);
    l->label = "inst";
    // The last argument picks the layer, false below the instances and true above. Red and yellow
    // act as tags, so the loop can tell which effect a particle came from.
    game().effect_create(EffectKind::Spark, EffectSize::Medium, 100, 100, c_red, false);
    game().effect_create(EffectKind::Flare, EffectSize::Large, 100, 100, c_yellow, true);
    game().run_frame();
    std::vector<char> order;
    for (const auto& c : cmds()) {
        // The Labeller's screen layer text would otherwise count as a second 'i' behind the upper
        // particles.
        if (c.gui) continue;
        order.push_back(c.kind == DrawKind::Particle ? (c.colour == c_red ? 'b' : 'a') : 'i');
    }
    ASSERT_FALSE(order.empty());
    // The Labeller's own text puts an 'i' in the list, so first_i points at an element and first_i
    // + 1 is a valid start.
    auto first_i = std::find(order.begin(), order.end(), 'i');
    EXPECT_TRUE(std::all_of(order.begin(), first_i, [](char c) { return c == 'b'; }));
    EXPECT_TRUE(std::all_of(first_i + 1, order.end(), [](char c) { return c == 'a'; }));
    // Needed because all_of is also true for an empty range.
    EXPECT_NE(std::find(order.begin(), order.end(), 'a'), order.end());
    // Long enough for both effects to die out completely.
    game().run_frames(120);
    EXPECT_EQ(game().particle_count(), 0);

    // All 21 pairs of kind and size must add particles at once, before a frame runs. The count is
    // read anew each time because earlier effects are still alive.
    for (EffectKind k : {EffectKind::Cloud, EffectKind::Flare, EffectKind::Star, EffectKind::Rain,
                         EffectKind::Smoke, EffectKind::Spark, EffectKind::Explosion})
        for (EffectSize s : {EffectSize::Small, EffectSize::Medium, EffectSize::Large}) {
            int before = game().particle_count();
            game().effect_create(k, s, 50, 50, c_white, true);
            EXPECT_GT(game().particle_count(), before) << int(k) << "/" << int(s);
        }
}

TEST_F(DrawTest, TheLastFrameCanBeCapturedAsASprite) {
    EXPECT_EQ(game().capture_last_frame() >= 0, true);  // before any frame: an empty picture
    auto* l = game().create<Labeller>(0, 0);
    l->label = "before";
    game().run_frame();
    int spr_id = game().capture_last_frame();
    ASSERT_GE(spr_id, 0);
    const SpriteInfo* info = game().assets().sprite_info(spr_id);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->captured);
    EXPECT_EQ(info->frames, 1);
    // The captured sprite is as large as the whole picture, with its origin in the top left
    // corner.
    EXPECT_EQ(info->width, 640);
    EXPECT_EQ(info->origin_x, 0);
    const Frame* kept = backend().captured(info->capture_slot);
    ASSERT_NE(kept, nullptr);
    // The capture holds the scene and the screen layer together.
    EXPECT_EQ(texts_of(kept->list.cmds), (std::vector<std::string>{"before", "gui:before"}));
    EXPECT_EQ(game().assets().sprite(info->name), spr_id) << "found by its name like any sprite";

    // Drawing a different label afterwards shows that the capture is a copy, not a view of the
    // latest frame.
    l->label = "after";
    game().run_frame();
    EXPECT_EQ(texts_of(backend().captured(info->capture_slot)->list.cmds)[0], "before");
    // Read before the sprite is freed, because info points into the asset store.
    int slot = info->capture_slot;
    // Freeing the sprite also releases the frame that the backend kept for it.
    game().free_captured(spr_id);
    EXPECT_EQ(backend().captured(slot), nullptr);
}

TEST_F(DrawTest, BackgroundsUnderAndForegroundsOverTheInstances) {
    Background& under = game().background(0);
    under.visible = true;
    under.image = spr("box");
    Background& over = game().background(3);
    over.visible = true;
    over.foreground = true;
    over.image = spr("marker");
    over.stretch = false;
    game().background(1).visible = true;  // no image: nothing
    game().create<Labeller>(0, 0)->label = "i";
    game().run_frame();
    // One background, the instance's text, one foreground and the screen layer text. Background 1
    // adds nothing although it is visible.
    ASSERT_EQ(cmds().size(), 4u);
    EXPECT_EQ(cmds()[0].kind, DrawKind::SpritePart);
    EXPECT_EQ(cmds()[0].sprite, spr("box"));
    // The picture is 32 pixels wide, yet its single command reaches across the full room.
    EXPECT_EQ(cmds()[0].x2, 640);
    EXPECT_EQ(cmds()[1].kind, DrawKind::Text);
    EXPECT_EQ(cmds()[2].sprite, spr("marker"));
    EXPECT_TRUE(cmds()[3].gui);
}

TEST_F(DrawTest, ScreenLayerSizeIsSettable) {
    game().display_set_gui_size(1280, 960);
    game().run_frame();
    EXPECT_EQ(world_.frame().gui_width, 1280);
    EXPECT_EQ(world_.frame().gui_height, 960);
}

TEST_F(DrawTest, TheLastFrameKeepsWhatTheBackEndWasShown) {
    game().room_colour() = c_red;
    game().set_views_enabled(true);
    game().view(1) = View{true, {10, 20, 300, 200}, {0, 0, 600, 400}};
    game().display_set_gui_size(800, 600);
    auto* l = game().create<Labeller>(1, 2);
    l->label = "x";
    // Two frames, so that the number 2 below proves the kept frame is the latest one and not the
    // first.
    game().run_frames(2);
    const Frame& shown = world_.frame();
    const Frame& kept = game().last_frame();
    // The casts reduce both frames to their shared header, so this compares everything but the
    // command lists, which are checked below.
    EXPECT_EQ(static_cast<const FrameHeader&>(kept), static_cast<const FrameHeader&>(shown));
    EXPECT_EQ(kept.number, 2);
    EXPECT_EQ(kept.clear_colour, c_red);
    EXPECT_EQ(kept.views[1].port.w, 600);
    EXPECT_EQ(kept.gui_width, 800);
    EXPECT_EQ(texts_of(kept.list.cmds), texts_of(shown.list.cmds));
    // A fixed expectation as well, since two empty lists would also be equal.
    EXPECT_EQ(texts_of(kept.list.cmds), (std::vector<std::string>{"x@1", "gui:x"}));
}

}  // namespace
}  // namespace enginetest
