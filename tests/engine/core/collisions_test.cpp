#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class CollisionsTest : public EngineTest {
  protected:
    void SetUp() override {
        add_empty_room();
        game().start();
    }
    std::vector<std::string> hits_;
    void watch(Probe* p) {
        p->on_collision_with<Probe>([this, p](Probe& o) { hits_.push_back(p->name + ">" + o.name); });
    }
};

TEST_F(CollisionsTest, FixedOrderEveryFrameWhileBoxesOverlap) {
    // The box sprite is 32x32 centred on the position.
    Probe* a = probe("a", 100, 100, "box");
    Probe* b = probe("b", 120, 100, "box");
    Probe* c = probe<ProbeChild>("c", 90, 110, "box");  // a subtype counts as a Probe
    probe("far", 400, 400, "box");
    watch(b);
    watch(a);
    a->on_collision_with<Other>([this](Other&) { hits_.push_back("a>other"); });
    a->on_collision_with<ProbeChild>([this](ProbeChild& o) { hits_.push_back("a>child:" + o.name); });
    game().create<Other>(100, 100)->sprite_index = spr("box");
    game().run_frame();
    // Instances in creation order, their handlers in registration order, others in creation order.
    EXPECT_EQ(hits_, (std::vector<std::string>{"a>b", "a>c", "a>other", "a>child:c", "b>a", "b>c"}));

    hits_.clear();
    game().run_frame();
    EXPECT_EQ(hits_.size(), 6u) << "collisions repeat every frame";

    hits_.clear();
    b->x = 200;
    c->destroy();
    game().run_frame();
    EXPECT_EQ(hits_, std::vector<std::string>{"a>other"});
}

TEST_F(CollisionsTest, BoxesScaleWithTheSpriteAndTouchingEdgesDoNotCount) {
    struct Case {
        double bx, xscale;
        bool hit;
    };
    // a's box spans 84..116 at scale 1; b's box is 32 wide centred on bx.
    const Case cases[] = {
        {148, 1, false},  // b spans 132..164: gap
        {132, 1, false},  // b spans 116..148: edges touch
        {131, 1, true},   // one pixel of overlap
        {160, 2, true},   // both doubled: a spans 68..132, b 128..192
        {166, 2, false},  // b spans 134..198
        {160, -2, true},  // mirrored boxes cover the same span
        {166, -2, false},
    };
    for (const auto& c : cases) {
        hits_.clear();
        Probe* a = probe("a", 100, 100, "box");
        Probe* b = probe("b", c.bx, 100, "box");
        a->image_xscale = c.xscale;
        b->image_xscale = c.xscale;
        watch(a);
        game().run_frame();
        EXPECT_EQ(!hits_.empty(), c.hit) << "b at " << c.bx << " scale " << c.xscale;
        a->destroy(), b->destroy();
        game().run_frame();
    }
}

TEST_F(CollisionsTest, BoxComesFromTheHitBoxOriginAndScale) {
    // marker: 8x8 picture, origin (4,4), hit box (2,2)-(6,6)
    Probe* m = probe("m", 50, 60, "marker");
    Rect b = m->bbox();
    EXPECT_EQ(b.x, 48);
    EXPECT_EQ(b.y, 58);
    EXPECT_EQ(b.w, 4);
    EXPECT_EQ(b.h, 4);
    m->image_xscale = -3;
    m->image_yscale = 0.5;
    b = m->bbox();
    EXPECT_EQ(b.x, 44);
    EXPECT_EQ(b.w, 12);
    EXPECT_EQ(b.y, 59);
    EXPECT_EQ(b.h, 2);
    m->mask_index = spr("box");
    EXPECT_EQ(m->bbox().w, 96);
    EXPECT_TRUE(probe("nosprite", 0, 0)->bbox().empty());
}

TEST_F(CollisionsTest, DistancesAndPointQueries) {
    Probe* a = probe("a", 100, 100, "box");  // 84..116
    Probe* b = probe("b", 200, 100, "box");  // 184..216
    Probe* c = probe("c", 100, 200, "box");
    EXPECT_DOUBLE_EQ(a->distance_to_object(*b), 68);
    EXPECT_DOUBLE_EQ(a->distance_to_object(*a), 0);
    EXPECT_DOUBLE_EQ(b->distance_to_object(*c), std::hypot(68, 68));
    EXPECT_DOUBLE_EQ(a->distance_to_point(120, 100), 4);
    EXPECT_DOUBLE_EQ(a->distance_to_point(100, 100), 0);

    EXPECT_EQ(game().at_point<Probe>(84, 84), a);          // the top-left corner is inside
    EXPECT_EQ(game().at_point<Probe>(116, 100), nullptr);  // the right edge is not
    EXPECT_EQ(game().exactly_at<Probe>(200, 100), b);
    EXPECT_EQ(game().exactly_at<Probe>(201, 100), nullptr);
    EXPECT_EQ(game().nearest<Probe>(190, 130), b);
    EXPECT_EQ(game().place_meeting<Probe>(*a, 170, 100), b);
    EXPECT_EQ(game().place_meeting<Probe>(*a, 100, 100), nullptr);  // itself does not count
}

TEST_F(CollisionsTest, HandlerThatDestroysStopsFurtherHitsForThatPair) {
    Probe* a = probe("a", 100, 100, "box");
    Probe* b = probe("b", 100, 100, "box");
    probe("c", 100, 100, "box");
    a->on_collision_with<Probe>([&](Probe& o) {
        hits_.push_back("a>" + o.name);
        a->destroy();
    });
    watch(b);
    game().run_frame();
    EXPECT_EQ(hits_, (std::vector<std::string>{"a>b", "b>c"}));
}

}  // namespace
}  // namespace enginetest
