// The engine core on a back end of its own, linked without SDL: the core needs no window, font or sound
// library, so a test back end or a server-side tool can run frames with nothing but the core.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace {

using namespace eng;

class SilentAudio : public Audio {
  public:
    int play(int, bool, double) override { return -1; }
    void stop(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void stop_all() override {}
    bool playing(int) override { return false; }
};

// Every character is 7 pixels wide and a line 10 high.
class FixedMetrics : public TextMetrics {
  public:
    double width(int, const std::string& line) override { return 7.0 * double(line.size()); }
    double line_height(int) override { return 10; }
};

class BareBackend : public Backend {
  public:
    int presented = 0;
    size_t last_cmds = 0;
    void poll_input(RawInput&) override {}
    void present(const Frame& f) override {
        ++presented;
        last_cmds = f.list.cmds.size();
    }
    void pace() override {}
    bool quit_requested() override { return false; }
    TextMetrics& metrics() override { return metrics_; }
    Audio& audio() override { return audio_; }
    int capture_last_frame() override { return -1; }

  private:
    FixedMetrics metrics_;
    SilentAudio audio_;
};

struct Label : Instance {
    double measured = 0;
    void on_draw() override {
        measured = string_width("ab#abcd");
        draw_text(x, y, "abcd");
    }
};

TEST(EngineCoreAlone, RunsFramesAndMeasuresTextThroughTheBackEndsMetrics) {
    BareBackend backend;
    Game game(backend, Services{}, Assets{});
    RoomDef room;
    room.name = "rm";
    room.place<Label>(10, 20);
    game.add_room(room);
    game.run_frames(3);
    EXPECT_EQ(backend.presented, 3);
    EXPECT_EQ(backend.last_cmds, 1u);
    ASSERT_NE(game.first<Label>(), nullptr);
    EXPECT_EQ(game.first<Label>()->measured, 28);

    // Nothing of SDL was loaded into this program: the core does not need it.
    std::ifstream maps("/proc/self/maps");
    std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.find("libSDL2"), std::string::npos);
}

}  // namespace
