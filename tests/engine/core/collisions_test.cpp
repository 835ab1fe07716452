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

// Many boxes of every kind (tiny, huge, empty, frozen, of other types): the pairs and their order are
// exactly those of testing each box against every other in creation order.
TEST_F(CollisionsTest, ManyBoxesGiveThePairsInTheOrderOfTestingEveryOne) {
    std::vector<Instance*> all;
    std::vector<std::pair<Instance*, int>> watched;  // instance, 0: Probe 1: ProbeChild 2: Other
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const double scales[] = {0.1, 0.5, 1, 1, 2, 30, 0, -1};
    for (int i = 0; i < 600; ++i) {
        unsigned kind = next(10);
        Instance* inst = kind < 6 ? static_cast<Instance*>(probe(std::to_string(i), 0, 0, "box"))
                         : kind < 8
                             ? static_cast<Instance*>(probe<ProbeChild>(std::to_string(i), 0, 0, "box"))
                         : kind < 9 ? static_cast<Instance*>(game().create<Other>(0, 0))
                                    : static_cast<Instance*>(probe(std::to_string(i)));  // no sprite: no box
        if (kind == 8) inst->sprite_index = spr("box");
        inst->x = double(next(2000)) - 200;
        inst->y = double(next(1500)) - 200;
        inst->image_xscale = scales[next(8)];
        inst->image_yscale = next(4) == 0 ? scales[next(8)] : inst->image_xscale;
        all.push_back(inst);
        if (next(3) == 0) continue;
        int type = int(next(3));
        watched.push_back({inst, type});
        auto name = [](Instance& o) { return std::to_string(o.id()); };
        auto log = [this, inst, name](Instance& o) { hits_.push_back(name(*inst) + ">" + name(o)); };
        if (type == 0) inst->on_collision_with<Probe>([log](Probe& o) { log(o); });
        if (type == 1) inst->on_collision_with<ProbeChild>([log](ProbeChild& o) { log(o); });
        if (type == 2) inst->on_collision_with<Other>([log](Other& o) { log(o); });
    }
    for (int i = 0; i < 600; i += 37) game().deactivate(all[size_t(i)]);

    std::vector<std::string> expected;
    for (auto [p, type] : watched) {
        if (!p->active()) continue;
        for (Instance* o : all) {
            bool of_type = type == 0   ? dynamic_cast<Probe*>(o) != nullptr
                           : type == 1 ? dynamic_cast<ProbeChild*>(o) != nullptr
                                       : dynamic_cast<Other*>(o) != nullptr;
            if (o != p && o->active() && of_type && p->bbox().overlaps(o->bbox()))
                expected.push_back(std::to_string(p->id()) + ">" + std::to_string(o->id()));
        }
    }
    ASSERT_GT(expected.size(), 100u);
    game().run_frame();
    EXPECT_EQ(hits_, expected);
}

// A handler may move itself or the other of its pair, and make new instances: the next tests see the
// boxes where they are now, as when every box is tested in turn.
TEST_F(CollisionsTest, HandlersThatMoveTheirPairOrMakeInstancesAreFollowedAtOnce) {
    Probe* a = probe("a", 100, 100, "box");
    Probe* b = probe("b", 110, 100, "box");
    Probe* c = probe("c", 500, 500, "box");
    Probe* d = probe("d", 510, 500, "box");
    Probe* e = probe("e", 105, 130, "box");
    Probe* g = probe("g", 300, 300, "box");
    Probe* h = probe("h", 310, 300, "box");
    auto log = [this](Probe& p, Probe& o) { hits_.push_back(p.name + ">" + o.name); };
    a->on_collision_with<Probe>([&, a](Probe& o) {
        log(*a, o);
        if (o.name == "b") a->x = a->y = 500;  // off to the other group, in the middle of the list
    });
    for (Probe* p : {b, d, e, h}) p->on_collision_with<Probe>([&, p](Probe& o) { log(*p, o); });
    c->on_collision_with<Probe>([&, c](Probe& o) {
        log(*c, o);
        if (o.name == "d") o.x = 110, o.y = 130;  // the other sent to the first group
    });
    bool made = false;
    g->on_collision_with<Probe>([&, g](Probe& o) {
        log(*g, o);
        if (!std::exchange(made, true)) probe("n", 305, 300, "box");
    });
    game().run_frame();
    // n is new: no handler of this phase offers it to g, but h, whose turn comes later, meets it.
    EXPECT_EQ(hits_, (std::vector<std::string>{"a>b", "a>c", "a>d", "b>e", "c>a", "c>d", "d>b", "d>e", "e>b",
                                               "e>d", "g>h", "h>g", "h>n"}));
}

}  // namespace
}  // namespace enginetest
