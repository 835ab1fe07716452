/*
 * Follows scripted mouse, key and touch input from the backend to the events instances get and to
 * the input state the game exposes. Scripts are tied to frame numbers and have to be in place
 * before that frame runs; the first frame after SetUp is number 1. Probes log what reaches them,
 * and mouse_events picks one instance's mouse entries from that log. The io_clear tests call it
 * from inside a handler and check what the rest of that frame and later frames still see.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class InputTest : public EngineTest {
  protected:
    void SetUp() override {
        add_empty_room();
        game().start();
    }
    // Returns one instance's mouse events of a frame in log order. Names must match exactly, so
    // step, draw and key entries fall away.
    std::vector<std::string> mouse_events(long long frame, const std::string& who) {
        std::vector<std::string> out;
        for (const auto& e : log_of(frame)) {
            // The colon belongs to the match: without it "a" would also pick up the entries of
            // "away".
            if (e.rfind(who + ":", 0) != 0) continue;
            std::string ev = e.substr(who.size() + 1);
            for (const char* k : {"press", "release", "held", "gpress", "grelease", "gheld"})
                if (ev == k) out.push_back(ev);
        }
        return out;
    }
};

TEST_F(InputTest, PressHeldReleaseOnInstancesUnderThePointerAndGlobally) {
    probe("a", 100, 100, "box");
    probe("away", 300, 300, "box");
    backend().press(1, 100, 100);
    // Still inside a's box, which reaches from 84 to 116 both ways, so held goes on.
    backend().move(2, 105, 95);
    backend().release(3, 200, 200);  // let go elsewhere: no release on a
    game().run_frames(3);
    using V = std::vector<std::string>;
    EXPECT_EQ(mouse_events(1, "a"), (V{"press", "held", "gpress", "gheld"}));
    EXPECT_EQ(mouse_events(2, "a"), (V{"held", "gheld"}));
    // The frame of the release has no held or gheld any more.
    EXPECT_EQ(mouse_events(3, "a"), (V{"grelease"}));
    EXPECT_EQ(mouse_events(1, "away"), (V{"gpress", "gheld"}));
    EXPECT_EQ(game().input().mouse_x, 200);

    // The tap presses in frame 4 and lets go in frame 5, hence two frames.
    backend().tap(4, 300, 300);
    game().run_frames(2);
    EXPECT_EQ(mouse_events(4, "away"), (V{"press", "held", "gpress", "gheld"}));
    EXPECT_EQ(mouse_events(5, "away"), (V{"release", "grelease"}));
}

TEST_F(InputTest, KeysArriveAsPressThenReleaseAndAreReadable) {
    probe("a");
    // key presses for one frame and releases in the next, while key_down holds until a key_up.
    backend().key(1, Key::Backspace);
    backend().key_down(1, Key::KP_Add);
    game().run_frame();
    EXPECT_TRUE(logged("1:a:key:Backspace"));
    EXPECT_TRUE(logged("1:a:key:KP_Add"));
    EXPECT_TRUE(game().input().key_pressed(Key::Backspace));
    EXPECT_TRUE(game().input().key_down(Key::KP_Add));
    game().run_frame();
    EXPECT_TRUE(logged("2:a:keyup:Backspace"));
    EXPECT_TRUE(game().input().key_released(Key::Backspace));
    // A press is reported for one frame only, unlike the held state below.
    EXPECT_FALSE(game().input().key_pressed(Key::KP_Add));
    EXPECT_TRUE(game().input().key_down(Key::KP_Add)) << "still held";
    EXPECT_STREQ(key_name(Key::KP_Subtract), "KP_Subtract");
    EXPECT_EQ(key_from_name("Escape"), Key::Escape);
    EXPECT_EQ(key_from_name("nonsense"), Key::None);
}

TEST_F(InputTest, PointerReachesTheRoomThroughTheViewUnderIt) {
    game().set_views_enabled(true);
    // view 0 shows 2000x1500 of the world in the whole picture; view 1 is a small inset on top of it
    game().view(0) = View{true, {1000, 500, 2000, 1500}, {0, 0, 640, 480}};
    game().view(1) = View{true, {0, 0, 100, 100}, {540, 0, 100, 100}};
    // sx and sy are a point in the picture, rx and ry the room point expected for it.
    struct Case {
        double sx, sy, rx, ry;
        int view;
    };
    // View 0 shows 2000 room units on 640 pixels, a factor of 3.125: x 320 gives 1000 + 320 *
    // 3.125 = 2000. The inset is unscaled, so x 600 gives 600 - 540 = 60. At 539 the pointer is
    // just left of the inset and falls back to view 0.
    const Case cases[] = {
        {0, 0, 1000, 500, 0},
        {320, 240, 2000, 1250, 0},
        {600, 50, 60, 50, 1},  // the inset lies over view 0 and wins
        {539, 50, 1000 + 539 * 3.125, 500 + 50 * 3.125, 0},
    };
    // Counts one frame per case, so after the loop it is the number of the next frame, 5, which
    // the press below uses.
    long long f = 1;
    for (const auto& c : cases) {
        backend().move(f++, c.sx, c.sy);
        game().run_frame();
        EXPECT_DOUBLE_EQ(game().input().mouse_x, c.rx) << c.sx << "," << c.sy;
        EXPECT_DOUBLE_EQ(game().input().mouse_y, c.ry) << c.sx << "," << c.sy;
        EXPECT_EQ(game().input().mouse_view, c.view);
    }

    // An instance at the room point under the pointer gets the press.
    probe("slot", 2000, 1250, "box");
    // This is the second case again: the picture point maps to 2000, 1250, the centre of the slot.
    backend().press(f, 320, 240);
    game().run_frame();
    EXPECT_TRUE(logged(std::to_string(f) + ":slot:press"));
}

TEST_F(InputTest, IoClearForgetsThisFramesInputAndAHeldButtonUntilLetGo) {
    Probe* a = probe("a", 100, 100, "box");
    probe("b", 100, 100, "box");
    // Clears in frame 1 only, so the new press in frame 5 gets through.
    a->hook = [](Probe& self, const std::string& ev) {
        if (ev == "press" && self.game().frame() == 1) self.game().io_clear();
    };
    backend().press(1, 100, 100);
    backend().key(1, Key::Escape);
    game().run_frames(3);
    using V = std::vector<std::string>;
    // The clearing happens inside a's own press, so even a gets no held or global event
    // afterwards.
    EXPECT_EQ(mouse_events(1, "a"), (V{"press"}));
    EXPECT_TRUE(mouse_events(1, "b").empty()) << "the press that was cleared reaches nobody else";
    EXPECT_TRUE(logged("1:b:key:Escape")) << "keys come before the mouse";
    EXPECT_TRUE(mouse_events(2, "b").empty()) << "still held, but forgotten";
    EXPECT_TRUE(mouse_events(3, "b").empty());

    // Letting go ends the forgotten state without an event of its own, and the press after it
    // counts as new.
    backend().release(4, 100, 100);
    backend().press(5, 100, 100);
    game().run_frames(2);
    EXPECT_TRUE(mouse_events(4, "b").empty()) << "its release was cleared with it";
    EXPECT_EQ(mouse_events(5, "b"), (V{"press", "held", "gpress", "gheld"}));
}

TEST_F(InputTest, TouchesWheelAndCustomInputPassThrough) {
    backend().touch(1, 0, 10, 20, true);
    backend().touch(1, 1, 30, 40, true);
    backend().wheel(1, -2);
    // Changes the raw input directly, so the key reads as down without a scripted press.
    backend().script(1, [](RawInput& in) { in.keys_down.push_back(Key::Space); });
    game().run_frame();
    const RawInput& r = game().input().raw;
    EXPECT_TRUE(r.touches[0].down && r.touches[0].pressed);
    EXPECT_EQ(r.touches[1].x, 30);
    EXPECT_EQ(r.wheel, -2);
    EXPECT_TRUE(game().input().key_down(Key::Space));
    game().run_frame();
    // A touch stays down without being scripted again, while its pressed flag and the wheel last
    // one frame.
    EXPECT_TRUE(game().input().raw.touches[1].down);
    EXPECT_FALSE(game().input().raw.touches[1].pressed);
    EXPECT_EQ(game().input().raw.wheel, 0);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(InputTest, IoClearForgetsAHeldKeyUntilItIsPressedAgain) {
    Probe* a = probe("a");
    a->hook = [](Probe& self, const std::string& ev) {
        if (ev == "key:Escape" && self.game().frame() == 1) self.game().io_clear();
    };
    // Held through frame 2, let go in frame 3 and pressed anew in frame 4.
    backend().key_down(1, Key::Escape);
    backend().key_up(3, Key::Escape);
    backend().key(4, Key::Escape);
    game().run_frames(2);
    // The script still holds the key here, but after io_clear it reads as up.
    EXPECT_FALSE(game().input().key_down(Key::Escape));
    game().run_frame();
    // The release of a forgotten key is swallowed too; the next press works normally.
    EXPECT_FALSE(logged("3:a:keyup:Escape"));
    game().run_frame();
    EXPECT_TRUE(logged("4:a:key:Escape"));
    EXPECT_TRUE(game().input().key_down(Key::Escape));
}

}  // namespace
}  // namespace enginetest
