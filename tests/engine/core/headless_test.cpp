/*
 * Tests the headless tools that other tests build on: scripted input, kept frames, recorded sound
 * and the TestWorld helpers. They are built directly here, without the EngineTest fixture. Time
 * moves in frames: a call to poll_input takes the script one frame further, while the audio is
 * told its frame through set_frame.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

TEST(HeadlessBackendTest, ScriptedInputByFrameCarriesStateBetweenFrames) {
    HeadlessBackend b;
    // A tap or key scripted for frame 2 goes down in frame 2 and comes up in frame 3.
    b.tap(2, 10, 20);
    b.key(2, Key::Enter);
    // The same object goes into every poll, so a pressed flag left over from the frame before
    // would show up.
    RawInput in;
    b.poll_input(in);  // frame 1: nothing yet
    EXPECT_FALSE(in.left_pressed || in.left_down);
    EXPECT_EQ(b.next_frame(), 2);
    b.poll_input(in);  // frame 2: down
    EXPECT_TRUE(in.left_pressed && in.left_down && !in.left_released);
    EXPECT_EQ(in.mouse_x, 10);
    EXPECT_EQ(in.keys_pressed, std::vector<Key>{Key::Enter});
    b.poll_input(in);  // frame 3: up
    EXPECT_TRUE(in.left_released && !in.left_down && !in.left_pressed);
    EXPECT_EQ(in.keys_released, std::vector<Key>{Key::Enter});
    EXPECT_TRUE(in.keys_down.empty());
    b.poll_input(in);  // frame 4: the pointer stays where it was
    EXPECT_EQ(in.mouse_y, 20);
    EXPECT_FALSE(in.left_released);

    // A second press while down and a release while up are not new events.
    b.press(5, 1, 1);
    b.press(6, 1, 1);
    b.release(7, 1, 1);
    b.release(8, 1, 1);
    int presses = 0, releases = 0;
    // Four polls cover frames 5 to 8. The flags add up as 0 or 1, so a repeated press or release
    // would push a sum to 2.
    for (int i = 0; i < 4; ++i) {
        b.poll_input(in);
        presses += in.left_pressed, releases += in.left_released;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

TEST(HeadlessBackendTest, KeepsTheLastFrameAndTheFramesAskedFor) {
    HeadlessBackend b;
    Game g(b, Services{}, test_assets());
    RoomDef r;
    g.add_room(r);
    // Has to be asked for before the frame runs. Frame 3 was not asked for and is gone, while
    // frame 4 is found because it is the last.
    b.keep_frame(2);
    std::vector<long long> seen;
    b.on_present = [&](const Frame& f) { seen.push_back(f.number); };
    g.run_frames(4);
    EXPECT_EQ(b.presented(), 4);
    EXPECT_EQ(b.last().number, 4);
    ASSERT_NE(b.frame(2), nullptr);
    EXPECT_EQ(b.frame(2)->number, 2);
    EXPECT_EQ(b.frame(3), nullptr);
    EXPECT_NE(b.frame(4), nullptr);
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_EQ(g.last_frame().number, 4);
}

TEST(HeadlessAudioTest, RecordsVoicesPerSoundWithGainAndLoop) {
    HeadlessAudio a;
    int v1 = a.play(3, false, 0.2);
    int v2 = a.play(3, false, 0.2);
    a.play(9, true, 0.1);
    EXPECT_NE(v1, v2) << "every call is a new voice";
    EXPECT_EQ(a.plays(3), 2);
    EXPECT_EQ(a.sounding(3), 2);
    EXPECT_EQ(a.voices_of(9).at(0).gain, 0.1);
    EXPECT_TRUE(a.voices_of(9).at(0).loop);

    a.pause(9);
    // A paused sound still counts as playing but not as sounding.
    EXPECT_TRUE(a.playing(9));
    EXPECT_EQ(a.sounding(9), 0);
    a.resume(9);
    EXPECT_EQ(a.sounding(9), 1);
    a.stop(3);
    EXPECT_FALSE(a.playing(3));
    EXPECT_TRUE(a.playing(9));

    // A sound played once ends after its stand-in length; a loop goes on.
    a.play(4, false, 1);
    // One frame past the length of a single play ends sound 4; sound 9 was started as a loop and
    // survives.
    a.set_frame(a.once_frames + 1);
    EXPECT_FALSE(a.playing(4));
    EXPECT_TRUE(a.playing(9));
    a.stop_all();
    EXPECT_FALSE(a.playing(9));
    EXPECT_EQ(a.calls().back().op, HeadlessAudio::Op::StopAll);
    // A negative sound starts no voice and returns -1.
    EXPECT_EQ(a.play(-1, false, 1), -1);
}

TEST(TestWorldTest, RunsTheContentManifestsAndFindsWhatThePlayerSees) {
    TestWorld w;
    class Title : public Instance {
        void on_draw() override {
            draw_text(320, 100, "Korvandel");
            draw_sprite(game().assets().sprite("spr_engine_box"), 0, 10, 10);
        }
    };
    RoomDef r;
    // The room holds the placement, so the instance is there once the world has started, with no
    // create call.
    r.place<Title>(0, 0);
    w.game().add_room(r);
    w.start();
    w.run_frames(1);
    EXPECT_TRUE(w.shows_text("Korvandel"));
    EXPECT_TRUE(w.shows_text_containing("Korv"));
    // shows_text wants the whole string; a part is enough only for shows_text_containing.
    EXPECT_FALSE(w.shows_text("Korv"));
    EXPECT_EQ(w.sprites("spr_engine_box").size(), 1u);
    int frames = 0;
    // The condition turns true on its sixth call. The next one never does, so it returns false
    // once its limit of 3 is used up.
    EXPECT_TRUE(w.run_until([&] { return ++frames > 5; }));
    EXPECT_FALSE(w.run_until([] { return false; }, 3));
}

}  // namespace
}  // namespace enginetest
