/*
 * Checks what freezing instances does: a frozen one gets no events, its timers stop, it is not
 * drawn and queries do not find it until it is activated again. The tests freeze probes, run
 * frames, wake them and compare the event log, whose entries read frame:name:event. Timers serve
 * as the measure throughout, since a frozen frame must not count towards them. A pause overlay
 * shows the parts together, and the rest covers instances destroyed while frozen.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

// Each test starts at frame 0 in an empty room, so the frame numbers in the log count the frames
// the test itself has run.
class DeactivationTest : public EngineTest {
  protected:
    void SetUp() override {
        add_empty_room();
        game().start();
    }
};

TEST_F(DeactivationTest, FrozenInstanceGetsNoEventsAndItsTimersStandStill) {
    Probe* a = probe("a", 100, 100, "box");
    a->set_timer(0, 5);
    game().run_frames(2);  // 3 frames left
    std::vector<int> frozen = game().deactivate_all();
    ASSERT_EQ(frozen, std::vector<int>{a->id()});
    EXPECT_EQ(a->timer(0), 3);

    size_t before = log().size();
    http_.queued.push_back(reply(4));  // its reply arrives while frozen: lost
    dialogs_.queued.push_back(DialogReply{2, true, "x"});
    // Two frames have run, so the tap and the key fall in frame 3, the first one spent frozen.
    backend().tap(3, 100, 100);
    backend().key(3, Key::Escape);
    game().run_frames(10);
    EXPECT_EQ(log().size(), before) << "a frozen instance saw " << log().back();
    EXPECT_EQ(a->timer(0), 3);
    for (const auto& c : world_.frame().list.cmds) EXPECT_NE(c.sprite, spr("box"));

    game().activate(frozen);
    game().run_frames(2);
    // The timer goes on from 3 rather than from 5 or from the ten frames missed: two frames leave
    // 1, and the next one fires it.
    EXPECT_EQ(a->timer(0), 1);
    game().run_frame();
    EXPECT_TRUE(logged(std::to_string(game().frame()) + ":a:timer0"));
    // The replies came in during the frozen frames and are not held back for delivery after
    // waking.
    for (const auto& e : log()) EXPECT_EQ(e.find("http4"), std::string::npos);
    for (const auto& e : log()) EXPECT_EQ(e.find("dialog2"), std::string::npos);
}

TEST_F(DeactivationTest, QueriesAreBlindToFrozenInstances) {
    Probe* a = probe("a", 100, 100, "box");
    ProbeChild* b = probe<ProbeChild>("b", 300, 300, "box");
    game().deactivate_all();
    EXPECT_EQ(game().first<Probe>(), nullptr);
    EXPECT_EQ(game().count<Probe>(), 0);
    EXPECT_FALSE(game().exists<ProbeChild>());
    EXPECT_TRUE(game().all<Probe>().empty());
    EXPECT_EQ(game().at_point<Probe>(100, 100), nullptr);
    EXPECT_EQ(game().exactly_at<Probe>(100, 100), nullptr);
    EXPECT_EQ(game().nearest<Probe>(0, 0), nullptr);
    EXPECT_EQ(game().find(a->id()), nullptr);
    EXPECT_TRUE(game().instances().empty());
    int touched = 0;
    game().with_all<Probe>([&](Probe&) { ++touched; });
    EXPECT_EQ(touched, 0);
    // destroy_all passes over frozen instances too; the pause overlay below depends on this.
    game().destroy_all();
    EXPECT_TRUE(a->alive());

    // What is made while the rest stands frozen is the only live thing.
    Probe* c = probe("c", 5, 5);
    EXPECT_EQ(game().first<Probe>(), c);
    EXPECT_EQ(game().count<Probe>(), 1);

    // Reactivation is seen at once, in creation order.
    game().activate(std::vector<int>{b->id(), a->id()});
    EXPECT_EQ(game().all<Probe>(), (std::vector<Probe*>{a, b, c}));
    EXPECT_EQ(game().nearest<ProbeChild>(0, 0), b);
}

// The pause: the overlay freezes everything, runs alone, and when it is destroyed it destroys what was
// made during the pause and brings back the rest exactly where it stood.
class Overlay : public Instance {
  public:
    std::vector<int> active_list;
    // The order matters: while the scene is still frozen, destroy_all reaches only what the pause
    // made. Activating first would destroy the restored scene as well.
    void on_destroy() override {
        game().destroy_all();
        game().activate(active_list);
    }
};

TEST_F(DeactivationTest, PauseOverlayRestoresTheFrozenSceneWhenItEnds) {
    Probe* a = probe("a", 100, 100, "box");
    a->set_timer(0, 4);
    a->hook = [](Probe& self, const std::string& ev) {
        if (ev != "release") return;
        // Freezing comes before the overlay is made, so the overlay stays live and its own id is
        // not in the list it will wake.
        std::vector<int> ids = self.game().deactivate_all();
        Overlay* o = self.game().create<Overlay>(0, 0);
        o->active_list = ids;
        self.game().io_clear();
    };
    backend().tap(1, 100, 100);  // released in frame 2
    game().run_frames(2);
    ASSERT_EQ(game().count<Overlay>(), 1);
    EXPECT_EQ(a->timer(0), 2);
    Probe* dialog = probe("dialog");
    game().run_frames(6);
    EXPECT_EQ(a->timer(0), 2);

    // destroy() runs on_destroy at once, so the checks below hold without another frame.
    game().first<Overlay>()->destroy();
    EXPECT_FALSE(dialog->alive());
    EXPECT_EQ(game().first<Probe>(), a);
    game().run_frames(2);
    // Two frames before the pause, six during it and two after make frame 10, though the timer of
    // 4 counted only four of them.
    EXPECT_TRUE(logged("10:a:timer0"));
}

TEST_F(DeactivationTest, SingleDeactivateAndDestroyedOnesStayDead) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    game().deactivate(a);
    EXPECT_EQ(game().all<Probe>(), std::vector<Probe*>{b});
    b->destroy();
    // A destroyed instance cannot be brought back by its id; the call changes nothing.
    game().activate(b->id());
    EXPECT_EQ(game().count<Probe>(), 0);
    game().activate(a->id());
    EXPECT_EQ(game().count<Probe>(), 1);
    game().activate(424242);  // unknown ids are ignored
}

TEST_F(DeactivationTest, AFrozenInstanceDestroyedGoesWithoutItsDestroyEvent) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    game().deactivate(a);
    game().deactivate(c);
    // a is frozen and b is live, so the same call logs a destroy event for b alone.
    a->destroy();
    b->destroy();
    game().change<Probe>(c, true);  // with events asked for: still none for a frozen one
    EXPECT_FALSE(logged("0:a:destroy"));
    EXPECT_TRUE(logged("0:b:destroy"));
    EXPECT_FALSE(logged("0:c:destroy"));
    EXPECT_FALSE(a->alive());
    EXPECT_FALSE(c->alive());
    game().activate(std::vector<int>{a->id(), c->id()});
    EXPECT_EQ(game().count<Probe>(), 1) << "only what change() made";
    // The id is copied before the frame, so the lookup afterwards does not go through the
    // destroyed instance.
    int gone = a->id();
    game().run_frame();
    EXPECT_EQ(game().find(gone), nullptr);
    for (const auto& e : log()) EXPECT_EQ(e.rfind("1:a:", 0), std::string::npos) << e;
}

TEST_F(DeactivationTest, ActivateAllWakesEveryFrozenOneButNotTheDestroyed) {
    Probe* a = probe("a", 0, 0, "box");
    Probe* b = probe("b");
    Probe* c = probe("c");
    a->set_timer(0, 3);
    game().run_frame();  // 2 frames left
    game().deactivate_all();
    // Destroyed while frozen, c must be left out when everything is woken.
    c->destroy();
    Probe* d = probe("d");  // made during the freeze
    game().run_frames(4);
    EXPECT_EQ(a->timer(0), 2);

    game().activate_all();
    EXPECT_EQ(game().all<Probe>(), (std::vector<Probe*>{a, b, d}));
    // The point query finds a again right after waking, with no frame run in between.
    EXPECT_EQ(game().at_point<Probe>(0, 0), a);
    game().run_frames(2);
    // One frame before the freeze, four during it and two after make frame 7; the timer of 3
    // counted the first and the last two.
    EXPECT_TRUE(logged("7:a:timer0"));
    game().activate_all();  // nothing frozen: nothing changes
    EXPECT_EQ(game().count<Probe>(), 3);
}

}  // namespace
}  // namespace enginetest
