#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class TimersTest : public EngineTest {
  protected:
    void SetUp() override {
        add_empty_room();
        game().start();
    }
    // Frames in which the named probe's timer k fired, up to frame `until`.
    std::vector<long long> fired(const std::string& who, int k, long long until = 20) {
        std::vector<long long> out;
        for (long long f = 0; f <= until; ++f)
            for (const auto& e : log_of(f))
                if (e == who + ":timer" + std::to_string(k)) out.push_back(f);
        return out;
    }
};

// A timer set to k in frame N fires in frame N + k, whichever phase of frame N set it.
struct SetCase {
    const char* phase;
    int k;
};

class TimerSetInPhase : public TimersTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(TimerSetInPhase, FiresKFramesLater) {
    const auto [phase, k] = GetParam();
    Probe* a = probe("a", 100, 100, "box");
    a->set_timer(0, 3);  // fires in frame 3: the frame the test sets timer 1 in for "timer0"
    bool done = false;
    a->hook = [&, phase = std::string(phase), k = k](Probe& self, const std::string& ev) {
        if (done || ev != phase || self.game().frame() != 3) return;
        done = true;
        self.set_timer(1, k);
    };
    http_.queued.clear();
    backend().press(3, 100, 100);
    game().run_frames(2);
    http_.queued.push_back(reply(9));
    game().run_frames(18);
    ASSERT_TRUE(done);
    EXPECT_EQ(fired("a", 1), std::vector<long long>{3 + k}) << "set in " << phase;
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, TimerSetInPhase,
                         ::testing::Values(SetCase{"http9", 1}, SetCase{"begin", 1}, SetCase{"timer0", 1},
                                           SetCase{"press", 1}, SetCase{"step", 1}, SetCase{"end", 1},
                                           SetCase{"animend", 1}, SetCase{"begin", 4}, SetCase{"timer0", 4},
                                           SetCase{"animend", 4}),
                         [](const auto& info) {
                             return std::string(info.param.phase) + "_" + std::to_string(info.param.k);
                         });

TEST_F(TimersTest, SetInCreateBeforeTheFirstFrameCountsFromFrameZero) {
    Probe* a = probe("a");
    a->set_timer(0, 1);
    a->set_timer(11, 2);
    game().run_frames(5);
    EXPECT_EQ(fired("a", 0), std::vector<long long>{1});
    EXPECT_EQ(fired("a", 11), std::vector<long long>{2});
}

// While timers fire: an earlier instance arming a later one's timer, a later one arming an earlier
// one's, and a timer re-arming itself all wait for the next frame.
TEST_F(TimersTest, TimersSetWhileTimersFireWaitForTheNextFrame) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    a->set_timer(0, 2);
    b->set_timer(0, 5);
    a->hook = [&](Probe& self, const std::string& ev) {
        if (ev == "timer0" && game().frame() == 2) {
            b->set_timer(3, 1);    // later instance, same phase
            self.set_timer(0, 1);  // itself, same index
            self.set_timer(4, 1);  // itself, later index
        }
    };
    b->hook = [&](Probe&, const std::string& ev) {
        if (ev == "timer0") a->set_timer(2, 1);  // earlier instance, frame 5
    };
    game().run_frames(10);
    EXPECT_EQ(fired("b", 3), std::vector<long long>{3});
    EXPECT_EQ(fired("a", 0), (std::vector<long long>{2, 3}));
    EXPECT_EQ(fired("a", 4), std::vector<long long>{3});
    EXPECT_EQ(fired("a", 2), std::vector<long long>{6});
}

TEST_F(TimersTest, TimersFireByIndexWithinAnInstanceAndByCreationAcross) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    b->set_timer(1, 1);
    b->set_timer(0, 1);
    a->set_timer(5, 1);
    a->set_timer(2, 1);
    game().run_frame();
    std::vector<std::string> timers;
    for (const auto& e : log_of(1))
        if (e.find(":timer") != std::string::npos) timers.push_back(e);
    EXPECT_EQ(timers, (std::vector<std::string>{"a:timer2", "a:timer5", "b:timer0", "b:timer1"}));
}

TEST_F(TimersTest, ZeroOrLessSwitchesOffAndTheRemainingCountIsReadable) {
    Probe* a = probe("a");
    EXPECT_EQ(a->timer(0), -1);
    a->set_timer(0, 3);
    a->set_timer(1, 4);
    a->set_timer(2, 4);
    EXPECT_EQ(a->timer(0), 3);
    game().run_frame();
    EXPECT_EQ(a->timer(0), 2);
    a->set_timer(1, 0);
    a->set_timer(2, -7);
    EXPECT_EQ(a->timer(1), -1);
    EXPECT_EQ(a->timer(2), -1);
    game().run_frame();
    EXPECT_EQ(a->timer(0), 1);
    game().run_frame();
    EXPECT_EQ(a->timer(0), -1);
    game().run_frames(5);
    EXPECT_EQ(fired("a", 0), std::vector<long long>{3});
    EXPECT_TRUE(fired("a", 1).empty());
    EXPECT_TRUE(fired("a", 2).empty());
    // Out-of-range indices are ignored rather than writing past the twelve.
    a->set_timer(12, 1);
    a->set_timer(-1, 1);
    EXPECT_EQ(a->timer(12), -1);
}

TEST_F(TimersTest, ResettingARunningTimerStartsItsCountAgain) {
    Probe* a = probe("a");
    a->set_timer(0, 2);
    game().run_frame();  // frame 1: one frame left
    a->set_timer(0, 3);  // set in frame 1 after its timers: fires in frame 4
    game().run_frames(5);
    EXPECT_EQ(fired("a", 0), std::vector<long long>{4});
}

}  // namespace
}  // namespace enginetest
