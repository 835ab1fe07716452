/*
 * Drives the modal dialogs, whose calls do not return until they are answered. A test therefore
 * queues its key, text or mouse events from the on_pass hook, which the dialog's own loop calls
 * with the number of the pass, and then compares the answer returned. Prompts can also be queued
 * and answered through poll. The fixture paints a red picture first so that drawing over it can be
 * checked, and the last test needs only the layout, with no window.
 */
#include "engine/sdl/sdl_dialogs.hpp"

#include <gtest/gtest.h>

#include "sdl_fixture.hpp"

namespace eng::test {
namespace {

using Kind = SdlDialogs::Kind;

struct Dialogs : SdlFixture {
    void SetUp() override {
        SdlFixture::SetUp();
        // The game's last picture, which every dialog stands over.
        paint({make_cmd(DrawKind::Rect, 0, 0, 640, 480, 0xC00000)});
    }
    SdlDialogs& dialogs() { return backend->dialogs(); }

    // Events that the dialog's loop finds once it runs (pass 0) or at a later pass.
    void at_pass(int pass, std::function<void()> fn) {
        // Replaces the hook of any earlier call. pass and fn are captured by value because the
        // hook runs after at_pass has returned.
        dialogs().on_pass = [pass, fn](int p) {
            if (p == pass) fn();
        };
    }
};

void key(SDL_Keycode k, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
}

// The text is cut to the size of the event's buffer, 32 bytes with its NUL in SDL 2, so longer
// input needs several events.
void type_text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, s, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// Sends press and release at the same place, since a button needs both.
void click(double x, double y) {
    for (Uint32 t : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = t;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(x), e.button.y = int(y);
        SDL_PushEvent(&e);
    }
}

TEST_F(Dialogs, MessageWaitsForItsOk) {
    bool drawn = false;
    // Capturing by reference works because show_message returns only after the dialog has ended.
    dialogs().on_pass = [&](int pass) {
        if (pass == 3) {
            // By now the box stands over the darkened last picture.
            auto px = backend->read_picture(true);
            Colour corner = at(px, 5, 5), middle = at(px, 320, 240);
            // The corner was red 0xC0, which is 192; darkened it must lie between 30 and 120, and
            // the box in the middle must differ from it.
            drawn = red(corner) > 30 && red(corner) < 120 && green(corner) < 10 && !near(middle, corner);
            key(SDLK_RETURN);
        }
    };
    dialogs().show_message("Army sent successfully!");
    EXPECT_TRUE(drawn) << "the dialog was not drawn over the last picture";
    // The game's own picture is left as it was.
    EXPECT_TRUE(near(at(backend->read_picture(), 5, 5), 0xC00000, 2));
}

struct Press {
    const char* name;
    std::function<void()> input;
    bool answer;
};

TEST_F(Dialogs, QuestionAnswersByKeyOrButton) {
    // The layout is computed with the same text, font metrics and picture size as the dialog uses,
    // so these centres fall on the real buttons. YES comes first, NO second.
    auto l =
        SdlDialogs::layout(Kind::Question, "Are you sure you want to leave?", backend->metrics(), 640, 480);
    ASSERT_EQ(l.buttons.size(), 2u);
    auto centre = [&](size_t i) {
        const Rect& r = l.buttons[i].r;
        return std::make_pair(r.x + r.w / 2, r.y + r.h / 2);
    };
    const Press cases[] = {
        {"Enter", [] { key(SDLK_RETURN); }, true},
        {"y", [] { key(SDLK_y); }, true},
        {"Escape", [] { key(SDLK_ESCAPE); }, false},
        {"n", [] { key(SDLK_n); }, false},
        {"YES button", [&] { click(centre(0).first, centre(0).second); }, true},
        {"NO button", [&] { click(centre(1).first, centre(1).second); }, false},
    };
    for (const Press& p : cases) {
        // The hook is set again for each case, and its events are queued on the first pass.
        at_pass(0, p.input);
        EXPECT_EQ(dialogs().show_question("Are you sure you want to leave?"), p.answer) << p.name;
    }
}

TEST_F(Dialogs, AClickNeedsPressAndReleaseOnTheSameButton) {
    auto l = SdlDialogs::layout(Kind::Question, "Sure?", backend->metrics(), 640, 480);
    const Rect yes = l.buttons[0].r, no = l.buttons[1].r;
    at_pass(0, [&] {
        SDL_Event down{}, up{};
        down.type = SDL_MOUSEBUTTONDOWN, up.type = SDL_MOUSEBUTTONUP;
        down.button.button = up.button.button = SDL_BUTTON_LEFT;
        down.button.x = int(yes.x + 5), down.button.y = int(yes.y + 5);
        up.button.x = int(no.x + 5), up.button.y = int(no.y + 5);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);  // dragged off YES onto NO: nothing
        // The drag answers nothing, so this key ends the dialog. Had the press alone counted as
        // YES, the answer would have been true before the key was read.
        key(SDLK_n);
    });
    EXPECT_FALSE(dialogs().show_question("Sure?"));
}

TEST_F(Dialogs, PromptStartsWithItsDefaultAndTakesTyping) {
    struct Case {
        const char* name;
        std::string def;
        std::function<void()> input;
        std::string want;
    };
    // In UTF-8 "é" takes two bytes, so Backspace has to remove both to leave "x". A cancelled
    // prompt gives an empty string, not its default.
    const Case cases[] = {
        {"default kept", "Korvandel", [] { key(SDLK_RETURN); }, "Korvandel"},
        {"typed after it", "Ab", [] { type_text("cd"), type_text("é"), key(SDLK_KP_ENTER); }, "Abcdé"},
        {"backspace takes a whole letter", "", [] { type_text("xé"), key(SDLK_BACKSPACE), key(SDLK_RETURN); },
         "x"},
        {"cancel gives nothing", "Korvandel", [] { key(SDLK_ESCAPE); }, ""},
    };
    for (const Case& c : cases) {
        at_pass(0, c.input);
        EXPECT_EQ(dialogs().get_string("Please enter your name:", c.def), c.want) << c.name;
    }
}

TEST_F(Dialogs, PromptAnswerHasALimit) {
    at_pass(0, [] {
        std::string chunk(30, 'a');
        // Ten chunks of 30 bytes make 300. Six give 180, and a seventh would make 210, so it is
        // refused whole and not cut to fill the last 20 bytes.
        for (int i = 0; i < 10; ++i) type_text(chunk.c_str());
        key(SDLK_RETURN);
    });
    EXPECT_EQ(dialogs().get_string("Type your Answer", "").size(), 180u);  // six of ten fit in 200
}

TEST_F(Dialogs, AsyncPromptAnswersThroughPoll) {
    // These calls only queue the prompts and return different ids; the dialogs are shown one after
    // the other inside poll.
    int a = dialogs().get_string_async("Please type your question or suggestion here", "");
    int b = dialogs().get_string_async("Second", "def");
    EXPECT_NE(a, b);
    int shown = 0;
    dialogs().on_pass = [&](int pass) {
        // Each prompt starts again at pass 0, so shown counts the dialogs: the first is answered,
        // the second cancelled.
        if (pass != 0) return;
        if (shown++ == 0)
            type_text("hello"), key(SDLK_RETURN);
        else
            key(SDLK_ESCAPE);
    };
    auto replies = dialogs().poll();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].id, a);
    EXPECT_TRUE(replies[0].ok);
    EXPECT_EQ(replies[0].text, "hello");
    EXPECT_EQ(replies[1].id, b);
    // A cancelled prompt still sends its reply, with ok false and empty text instead of "def".
    EXPECT_FALSE(replies[1].ok);
    EXPECT_EQ(replies[1].text, "");
    EXPECT_TRUE(dialogs().poll().empty());
}

TEST_F(Dialogs, ClosingTheWindowEndsTheDialogAndTheGame) {
    at_pass(0, [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
    // Closing the window counts as a no, and the request also reaches the backend without a call
    // to poll_input, so the game can end.
    EXPECT_FALSE(dialogs().show_question("Are you sure you want to leave?"));
    EXPECT_TRUE(backend->quit_requested());
}

TEST_F(Dialogs, KeysUsedByTheDialogDoNotReachTheGame) {
    at_pass(0, [] { key(SDLK_RETURN); });
    dialogs().show_message("Message Sent");
    // The game never saw this key go down, so a release reported now would stand without its
    // press.
    key(SDLK_RETURN, SDL_KEYUP);  // the Enter that closed it comes up afterwards
    RawInput in;
    backend->poll_input(in);
    EXPECT_TRUE(in.keys_released.empty());
    EXPECT_TRUE(in.keys_pressed.empty());
    // Only the key-up left over from the dialog is swallowed; the next full press reaches the
    // game.
    key(SDLK_RETURN);
    key(SDLK_RETURN, SDL_KEYUP);
    backend->poll_input(in);
    EXPECT_EQ(in.keys_pressed, std::vector<Key>{Key::Enter});
    EXPECT_EQ(in.keys_released, std::vector<Key>{Key::Enter});
}

// Layout needs only the measured text widths and a picture size, so no window is opened. The
// metrics hold a pointer to the assets, which are declared first and so outlive them.
TEST(DialogLayout, LongTextsWrapInsideThePicture) {
    use_dummy_drivers();
    Assets a;
    a.add_font(FontInfo{"fnt_default", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, false});
    TtfTextMetrics m;
    m.set_assets(&a);
    std::string text =
        "Exellent my Lord! We have a free village to colonise... Go to Global Map and click on a Neutral "
        "Village to send our troops";
    auto l = SdlDialogs::layout(Kind::Message, text, m, 640, 480);
    EXPECT_GT(l.lines.size(), 1u);
    for (const auto& line : l.lines) EXPECT_LE(m.width(-1, line), l.box.w);
    EXPECT_GE(l.box.x, 0);
    EXPECT_LE(l.box.x + l.box.w, 640);
    // "#" breaks stay breaks.
    auto two = SdlDialogs::layout(Kind::Message, "My Lord!#Use 2 fingers for zooming.", m, 640, 480);
    EXPECT_EQ(two.lines, (std::vector<std::string>{"My Lord!", "Use 2 fingers for zooming."}));
    // A big picture keeps the dialog at the game's size, not a tiny box in a corner.
    auto big = SdlDialogs::layout(Kind::Message, "Hi", m, 1280, 960);
    // Twice the picture size keeps the 640x480 layout, which is then drawn at double size.
    EXPECT_EQ(big.gui_w, 640);
    EXPECT_EQ(big.gui_h, 480);
}

}  // namespace
}  // namespace eng::test
