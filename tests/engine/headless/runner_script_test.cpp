#include <gtest/gtest.h>

#include "engine/headless/headless_backend.hpp"
#include "engine/headless/runner.hpp"

namespace eng {
namespace {

using K = ScriptCommand::Kind;

ScriptCommand cmd(long long f, K kind, double x = 0, double y = 0, Key key = Key::None,
                  std::string text = "") {
    ScriptCommand c;
    c.frame = f, c.kind = kind, c.x = x, c.y = y, c.key = key, c.text = std::move(text);
    return c;
}

ScriptCommand wheel(long long f, int steps) {
    ScriptCommand c = cmd(f, K::Wheel);
    c.n = steps;
    return c;
}

ScriptCommand touch(long long f, int finger, bool down, double x, double y) {
    ScriptCommand c = cmd(f, K::Touch, x, y);
    c.n = finger, c.down = down;
    return c;
}

TEST(ParseScript, ReadsEveryCommand) {
    struct Case {
        const char* line;
        ScriptCommand want;
    };
    const Case cases[] = {
        {"3 press 320 280", cmd(3, K::Press, 320, 280)},
        {"4 release 320 280", cmd(4, K::Release, 320, 280)},
        {"10 tap 12.5 -3", cmd(10, K::Tap, 12.5, -3)},
        {"  7   tap\t1 2  ", cmd(7, K::Tap, 1, 2)},
        {"5 key Escape", cmd(5, K::Key, 0, 0, Key::Escape)},
        {"5 key Backspace", cmd(5, K::Key, 0, 0, Key::Backspace)},
        {"5 key Enter", cmd(5, K::Key, 0, 0, Key::Enter)},
        {"5 key KP_Add", cmd(5, K::Key, 0, 0, Key::KP_Add)},
        {"5 key KP_Subtract", cmd(5, K::Key, 0, 0, Key::KP_Subtract)},
        {"6 answer yes", cmd(6, K::Answer, 0, 0, Key::None, "yes")},
        {"6 answer Sir  Korvandel the 2nd", cmd(6, K::Answer, 0, 0, Key::None, "Sir  Korvandel the 2nd")},
        {"6 answer", cmd(6, K::Answer, 0, 0, Key::None, "")},
        {"6 answer # not a comment", cmd(6, K::Answer, 0, 0, Key::None, "# not a comment")},
        {"0 answer before the start", cmd(0, K::Answer, 0, 0, Key::None, "before the start")},
        {"8 answer answer", cmd(8, K::Answer, 0, 0, Key::None, "answer")},
        {"9 move 100 -20", cmd(9, K::Move, 100, -20)},
        {"9 wheel up", wheel(9, 1)},
        {"9 wheel down 3", wheel(9, -3)},
        {"9 touch 1 down 12 34.5", touch(9, 1, true, 12, 34.5)},
        {"9 touch 0 up 1 2", touch(9, 0, false, 1, 2)},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> out;
        std::string err;
        ASSERT_TRUE(parse_script(c.line, &out, &err)) << c.line << ": " << err;
        ASSERT_EQ(out.size(), 1u) << c.line;
        EXPECT_EQ(out[0], c.want) << c.line;
    }
}

TEST(ParseScript, SkipsCommentsAndBlankLinesAndKeepsOrder) {
    std::vector<ScriptCommand> out;
    std::string err;
    ASSERT_TRUE(parse_script(
        "# the start screen\r\n\n   \n2 tap 320 280\r\n  # indented comment\n1 answer no\n", &out, &err))
        << err;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], cmd(2, K::Tap, 320, 280));
    EXPECT_EQ(out[1], cmd(1, K::Answer, 0, 0, Key::None, "no"));
}

TEST(ParseScript, NamesTheBadLine) {
    const char* bad[] = {
        "x press 1 2",    // no frame
        "1.5 press 1 2",  // frames are whole
        "-1 answer yes",  // before any frame
        "0 tap 1 1",      // input needs a frame that runs
        "1 press 1",      // one coordinate
        "1 press 1 2 3",  // three
        "1 press a b",    // not numbers
        "1 press nan 2",  // not a place
        "1 key Home",     // not a key of the game
        "1 key",          // no key
        "1 jump 1 2",     // no such command
        "12",             // nothing to do
        "1 move 1",       // one coordinate
        "1 wheel",        // no direction
        "1 wheel left",   // not a direction
        "1 wheel up 0",   // steps from 1
        "1 wheel up 2 3",
        "1 touch 2 down 1 1",  // two fingers only
        "1 touch 0 hold 1 1",
        "1 touch 0 down 1",
    };
    for (const char* line : bad) {
        std::vector<ScriptCommand> out{cmd(1, K::Tap)};
        std::string err;
        EXPECT_FALSE(parse_script(std::string("1 tap 0 0\n") + line + "\n", &out, &err)) << line;
        EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << line << " -> " << err;
        EXPECT_NE(err.find(line), std::string::npos) << "the message should quote the line: " << err;
        EXPECT_EQ(out.size(), 1u) << "a failed parse leaves the output alone";
    }
}

TEST(RunnerLines, QuoteTextsAndKeepEachEventOnOneLine) {
    EXPECT_EQ(message_line("Army sent successfully!"), "message \"Army sent successfully!\"");
    EXPECT_EQ(question_line("Are you sure you want to leave?"),
              "question \"Are you sure you want to leave?\"");
    EXPECT_EQ(prompt_line("Please enter your name:#(max 12)"), "prompt \"Please enter your name:#(max 12)\"");
    EXPECT_EQ(message_line("one\r\ntwo\nthree"), "message \"one\\r\\ntwo\\nthree\"");

    HttpRequest post{1,    "POST", "http://127.0.0.1:8642/Korvandel/Player/x.php", "pid=1&hash=kvgat3watch",
                     true, {}};
    EXPECT_EQ(request_line(post),
              "request POST http://127.0.0.1:8642/Korvandel/Player/x.php pid=1&hash=kvgat3watch");
    HttpRequest get{2, "GET", "http://127.0.0.1:8642/ip", "", false, {}};
    EXPECT_EQ(request_line(get), "request GET http://127.0.0.1:8642/ip");
}

TEST(RunnerLines, NumbersWithoutNeedlessDigits) {
    const std::pair<double, const char*> cases[] = {{0, "0"},       {320, "320"},    {-3, "-3"},
                                                    {12.5, "12.5"}, {0.25, "0.25"},  {1.0 / 3, "0.3333"},
                                                    {-0.0, "0"},    {-0.00001, "0"}, {1e6, "1000000"}};
    for (auto [v, want] : cases) EXPECT_EQ(number_text(v), want) << v;
}

TEST(RunnerLines, DrawListShowsTextsAndSpritesInDrawingOrder) {
    Assets a;
    SpriteInfo s;
    s.name = "spr_start";
    s.frames = 4;
    int start = a.add_sprite(s);
    Frame f;
    auto add = [&](DrawKind k, double x, double y, bool gui = false) -> DrawCmd& {
        DrawCmd c;
        c.kind = k, c.x = x, c.y = y, c.gui = gui;
        f.list.cmds.push_back(c);
        return f.list.cmds.back();
    };
    add(DrawKind::Text, 5, 6, true).text = "on the screen layer";
    add(DrawKind::Rect, 0, 0);
    DrawCmd& sp = add(DrawKind::Sprite, 320, 280);
    sp.sprite = start, sp.frame = 1;
    add(DrawKind::Text, 410, 262).text = "(As Guest)#second line";
    DrawCmd& bg = add(DrawKind::SpritePart, 0, 0);
    bg.sprite = start;
    auto lines = draw_lines(7, f, a);
    const std::vector<std::string> want = {
        "draw 7 sprite spr_start 1 320 280",
        "draw 7 text \"(As Guest)#second line\" 410 262",
        "draw 7 sprite spr_start 0 0 0",
        "draw 7 text \"on the screen layer\" 5 6",
    };
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(ScheduleInput, MoveWheelAndTouchesReachTheirFrames) {
    std::vector<ScriptCommand> script;
    std::string err;
    ASSERT_TRUE(
        parse_script("1 press 10 10\n2 move 40 10\n2 wheel down 2\n2 touch 0 down 5 6\n"
                     "3 touch 1 down 50 60\n4 touch 1 down 70 60\n5 touch 1 up 70 60\n",
                     &script, &err))
        << err;
    HeadlessBackend b;
    schedule_input(script, b);
    RawInput in;
    b.poll_input(in);
    EXPECT_TRUE(in.left_pressed);
    b.poll_input(in);
    EXPECT_TRUE(in.left_down);
    EXPECT_EQ(in.mouse_x, 40);
    EXPECT_EQ(in.wheel, -2);
    EXPECT_TRUE(in.touches[0].down && in.touches[0].pressed);
    b.poll_input(in);
    EXPECT_EQ(in.wheel, 0);
    EXPECT_FALSE(in.touches[0].pressed);
    EXPECT_TRUE(in.touches[1].down && in.touches[1].pressed);
    b.poll_input(in);
    EXPECT_TRUE(in.touches[1].down);
    EXPECT_FALSE(in.touches[1].pressed) << "a finger already down only moves";
    EXPECT_EQ(in.touches[1].x, 70);
    b.poll_input(in);
    EXPECT_FALSE(in.touches[1].down);
    EXPECT_TRUE(in.touches[0].down);
}

}  // namespace
}  // namespace eng
