/*
 * Pins down the order of the phases in a frame and what happens to instances that are created,
 * destroyed or changed. Probes log their events with frame number and name; a test prepares input,
 * replies, timers or overlaps, runs one frame and compares the log. Two parameterised suites
 * replay one scenario with the creation or destruction moved to another phase, mostly through the
 * Probe hook, which runs right after an event is logged. The last tests run no frame, so their log
 * entries belong to frame 0.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class FrameOrderTest : public EngineTest {};

TEST_F(FrameOrderTest, OneFrameRunsEveryPhaseInContractOrder) {
    add_empty_room();
    game().start();
    // Boxes are 32 wide and centred, so a covers x 84 to 116 and b covers 94 to 126. They overlap,
    // and the pointer at 100, 100 lies in both, so both get the press.
    Probe* a = probe("a", 100, 100, "box");
    probe("b", 110, 100, "box");
    // A count of 1 makes the timer fire in the very first frame.
    a->set_timer(0, 1);
    // Collision and timeline callbacks don't go through Probe::note, so they write the frame
    // number themselves; without it log_of(1) would miss them.
    a->on_collision_with<Probe>([](Probe& o) { log().push_back("1:a:hit:" + o.name); });
    Path path;
    // The path is 2 pixels long and the speed is 5, so its end is reached within this frame.
    path.points = {{100, 100}, {102, 100}};
    a->path_start(path, 5);
    Timeline tl;
    tl.add(0, [](Instance&) { log().push_back("1:a:moment0"); });
    a->timeline_start(tl);
    http_.queued.push_back(reply(7));
    dialogs_.queued.push_back(DialogReply{3, true, "Korvandel"});
    platform_.queued.push_back(PlatformEvent{"reward", {}});
    backend().key(1, Key::Escape);
    backend().press(1, 100, 100);

    game().run_frame();

    std::vector<std::string> want = {
        "a:http7",
        "b:http7",  // 1 replies, dialog answers
        "a:dialog3",
        "b:dialog3",  //   and platform events
        "a:platform:reward",
        "b:platform:reward",
        "a:begin",
        "b:begin",   // 2 begin step
        "a:timer0",  // 3 timers
        "a:key:Escape",
        "b:key:Escape",  // 4 input: keys,
        "a:press",
        "b:press",
        "a:held",
        "b:held",  //   instances under the pointer,
        "a:gpress",
        "b:gpress",
        "a:gheld",
        "b:gheld",  //   then global mouse
        "a:moment0",
        "a:step",
        "b:step",     // 5 timeline, step
        "a:pathend",  // 6 motion and paths
        "a:hit:b",    // 7 collisions
        "a:end",
        "b:end",  // 8 end step
        "a:animend",
        "b:animend",  // 9 animation
        "a:draw",
        "b:draw",
        "a:gui",
        "b:gui",  // 10 draw, screen layer
    };
    // Compares the full list, so an extra or missing event fails as much as a swapped one. The
    // create events were logged in frame 0 and don't show up here.
    EXPECT_EQ(log_of(1), want);
    EXPECT_EQ(backend().presented(), 1);
    EXPECT_EQ(platform_.steps, 1);
    EXPECT_EQ(platform_.draws, 1);
}

// An instance created in a phase takes part from the next phase on.
struct PhaseCase {
    const char* phase;                      // the creator's event that makes the child
    std::vector<const char*> child_events;  // what the child sees in that frame after its create
};

class CreateInPhase : public FrameOrderTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(CreateInPhase, ChildJoinsFromTheNextPhase) {
    const PhaseCase& c = GetParam();
    add_empty_room();
    game().start();
    const std::string phase = c.phase;
    // Keeps it to one child, even if the chosen event reaches a more than once.
    bool made = false;
    auto make_child = [this, &made] {
        if (made) return;
        made = true;
        // Placed under the pointer, so the child gets press and held if it joins before the input
        // phase.
        probe("c", 100, 100, "box");
    };
    Probe* a = probe("a", 100, 100, "box");
    a->set_timer(0, 1);
    // A collision is not a Probe event and never reaches the hook, so the "hit" phase needs its
    // own way in.
    a->on_collision_with<Probe>([&](Probe&) {
        if (phase == "hit") make_child();
    });
    a->hook = [&](Probe&, const std::string& ev) {
        if (ev == phase) make_child();
    };
    // Gives a something to collide with.
    probe("b", 100, 100, "box");
    http_.queued.push_back(reply(1));
    backend().press(1, 100, 100);
    game().run_frame();

    std::vector<std::string> got;
    for (const auto& e : log_of(1))
        if (e.rfind("c:", 0) == 0) got.push_back(e.substr(2));
    // The create handler runs inside the create call, so it comes first whatever the phase.
    std::vector<std::string> want = {"create"};
    for (const char* e : c.child_events) want.push_back(e);
    EXPECT_EQ(got, want) << "created in " << c.phase;
}

// The whole input phase counts as one for mouse events: a child made in "press" misses held,
// gpress and gheld too and starts with step. One made in "timer0" still gets all four.
INSTANTIATE_TEST_SUITE_P(
    EveryPhase, CreateInPhase,
    ::testing::Values(
        PhaseCase{"http1",
                  {"begin", "press", "held", "gpress", "gheld", "step", "end", "animend", "draw", "gui"}},
        PhaseCase{"begin", {"press", "held", "gpress", "gheld", "step", "end", "animend", "draw", "gui"}},
        PhaseCase{"timer0", {"press", "held", "gpress", "gheld", "step", "end", "animend", "draw", "gui"}},
        PhaseCase{"press", {"step", "end", "animend", "draw", "gui"}},
        PhaseCase{"step", {"end", "animend", "draw", "gui"}},
        PhaseCase{"hit", {"end", "animend", "draw", "gui"}}, PhaseCase{"end", {"animend", "draw", "gui"}},
        PhaseCase{"animend", {"draw", "gui"}}),
    [](const auto& info) { return std::string(info.param.phase); });

// Destroyed in a phase: its destroy handler runs at once, it sees nothing later, queries skip it, and
// it is freed at the end of the frame.
class DestroyInPhase : public FrameOrderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DestroyInPhase, VictimSeesNothingLaterAndIsFreedAtFrameEnd) {
    std::string phase = GetParam();
    add_empty_room();
    game().start();
    Probe* a = probe("a", 100, 100, "box");
    Probe* b = probe("b", 100, 100, "box");
    a->set_timer(0, 1);
    // Kept as a number, so the lookup after the destruction doesn't depend on the object.
    int b_id = b->id();
    // Starts as true, so the test also fails if the hook never destroys anything.
    bool seen_after = true;
    a->hook = [&, b](Probe&, const std::string& ev) {
        // Reading b after its destruction works because it is freed only at the end of the frame,
        // and just one frame runs.
        if (ev != phase || !b->alive()) return;
        b->destroy();
        // Three queries must agree at once: the id is no longer found, one Probe is left, and the
        // point both boxes cover yields a.
        seen_after = game().find(b_id) != nullptr || game().count<Probe>() != 1 ||
                     game().at_point<Probe>(100, 100) != game().first<Probe>();
    };
    http_.queued.push_back(reply(1));
    backend().press(1, 100, 100);
    game().run_frame();

    auto events = log_of(1);
    auto at = std::find(events.begin(), events.end(), "b:destroy");
    ASSERT_NE(at, events.end());
    // Starts behind b's destroy entry; nothing after it may begin with "b:".
    for (auto it = at + 1; it != events.end(); ++it) EXPECT_NE(it->rfind("b:", 0), 0u) << *it;
    EXPECT_FALSE(seen_after);
    // Unlike the queries above, this looks at the stored instances, so it shows that b was really
    // removed.
    EXPECT_EQ(game().instances().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, DestroyInPhase,
                         ::testing::Values("http1", "begin", "timer0", "press", "step", "end", "animend",
                                           "draw"));

TEST_F(FrameOrderTest, WithAllReachesSubtypesInCreationOrder) {
    add_empty_room();
    game().start();
    probe("a");
    probe<ProbeChild>("b");
    // Not a Probe, so with_all<Probe> passes it by, while count<Instance> includes it.
    game().create<Other>(0, 0);
    probe("c");
    std::string seen;
    game().with_all<Probe>([&](Probe& p) {
        p.depth = 7;
        seen += p.name;
    });
    EXPECT_EQ(seen, "abc");
    for (Probe* p : game().all<Probe>()) EXPECT_EQ(p->depth, 7);
    EXPECT_EQ(game().count<ProbeChild>(), 1);
    EXPECT_EQ(game().count<Instance>(), 4);
}

TEST_F(FrameOrderTest, DestroyRunsHandlerOnceAndChangeSkipsItUnlessAsked) {
    add_empty_room();
    game().start();
    Probe* a = probe("a", 40, 50);
    a->destroy();
    // The second call must do nothing. No frame has ended in between, so the pointer is still
    // valid.
    a->destroy();
    EXPECT_EQ(std::count(log().begin(), log().end(), "0:a:destroy"), 1);

    Probe* b = probe("b", 7, 8);
    // Must be set before change, because the new object takes its name in its constructor and logs
    // its create under it.
    Probe::next_name = "b2";
    ProbeChild* b2 = game().change<ProbeChild>(b);
    EXPECT_FALSE(logged("0:b:destroy"));
    EXPECT_TRUE(logged("0:b2:create"));
    EXPECT_EQ(b2->x, 7);
    EXPECT_EQ(b2->y, 8);
    Probe::next_name = "b3";
    // The true asks for the old object's destroy handler, which the change above left out.
    game().change<Probe>(b2, true);
    EXPECT_TRUE(logged("0:b2:destroy"));
    // Destroyed and replaced objects drop out of the count immediately, without a frame being run.
    EXPECT_EQ(game().count<Probe>(), 1);
    EXPECT_EQ(game().first<Probe>()->name, "b3");
}

}  // namespace
}  // namespace enginetest
