// Clock, OS, browser and share.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/services/browser.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/files.hpp"
#include "engine/services/os.hpp"
#include "engine/services/share.hpp"
#include "temp_dir.hpp"

namespace {

// A year, month and day must come out of a plain count of seconds, so the test sits on a leap day:
// 29 February 2024 23:59:58 plus 3 seconds is 1 March 00:00:01.
TEST(FakeClock, LocalTimeFollowsTheSetTime) {
    eng::FakeClock c(0);
    auto t = c.local();
    EXPECT_EQ(t.year, 1970);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    c.set_local({2024, 2, 29, 23, 59, 58});
    c.advance(3);
    t = c.local();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 1);
    std::int64_t utc = c.now();
    // The offset changes only how the instant reads locally. set_local takes it off again, so
    // 01:00:01 at +3600 is the same count of seconds as 00:00:01 at offset 0.
    c.set_utc_offset(3600);
    EXPECT_EQ(c.local().hour, 1);  // same instant, an hour east
    EXPECT_EQ(c.now(), utc);
    c.set_local({2024, 3, 1, 1, 0, 1});
    EXPECT_EQ(c.now(), utc);
}

TEST(SystemClock, AgreesWithTheSystem) {
    eng::SystemClock c;
    auto a =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The two readings are taken one after the other and may straddle a second; five seconds leave
    // room for a slow machine.
    EXPECT_LE(std::llabs(c.now() - a), 5);
    EXPECT_GE(c.local().year, 2024);
}

TEST(DesktopOs, DesktopUnlessToldOtherwise) {
    EXPECT_EQ(eng::DesktopOs().kind(), eng::OsKind::Desktop);
    EXPECT_EQ(eng::DesktopOs(eng::OsKind::Phone).kind(), eng::OsKind::Phone);
}

TEST(Browser, OnlyWebAddresses) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://korvandel.example/store", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://Example.org/a?b=c&d=e", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"ftp://example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"", false},
        {" https://example.org/", false},
    };
    // The scheme matches in any case, something must follow the slashes, and white space refuses
    // the address wherever it stands, even in front. "--help" matters because a started program
    // could take it for an option.
    for (auto& c : cases) EXPECT_EQ(eng::is_web_url(c.url), c.ok) << c.url;

    eng::FakeBrowser fake;
    fake.open("https://a.example/");
    EXPECT_EQ(fake.opened, std::vector<std::string>{"https://a.example/"});
}

// A stand-in xdg-open on PATH writes down what it was given: an address full of shell syntax must
// arrive as one plain argument, and a non-web address must not start anything.
TEST(Browser, DesktopStartsXdgOpenWithoutAShell) {
    testutil::TempDir dir;
    std::string out = dir.file("args.txt");
    std::string script = dir.file("xdg-open");
    {
        std::ofstream f(script);
        // The script writes the argument count and the first argument to a side file and then
        // renames it, so the wait below cannot read a half-written answer.
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".part' && mv '" << out << ".part' '"
          << out << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    std::string keep = old ? old : "";
    // The folder goes in front so that this xdg-open is found first; the old PATH stays behind it
    // because the script needs mv.
    setenv("PATH", (dir.path() + ":" + keep).c_str(), 1);

    eng::DesktopBrowser b;
    b.open("file:///etc/passwd");
    std::string url = "https://example.org/?q=$(touch${IFS}pwned);echo`id`|x&y";
    b.open(url);
    std::string got;
    // The script runs as a process of its own, so its answer is awaited for up to 2000 rounds of 5
    // ms, about ten seconds.
    for (int i = 0; i < 2000 && !eng::read_whole_file(out, &got); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    setenv("PATH", keep.c_str(), 1);
    EXPECT_EQ(got, "1\n" + url + "\n");
    // A shell would have run the touch inside the address and left this file in the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Share, WithoutAWindowItGoesToAFile) {
    // The share picks its target by whether SDL video is running, so this precondition must hold
    // whichever tests ran before.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    eng::MemoryFiles files;
    eng::FakeDialogs dialogs;
    eng::DesktopShare share(&files, &dialogs);
    share.share("https://store.example/kv" + std::string(42, ' ') + "My Current High-Score >>0");
    EXPECT_EQ(files.files.at(eng::DesktopShare::kFileName),
              "https://store.example/kv" + std::string(42, ' ') + "My Current High-Score >>0");
    EXPECT_EQ(dialogs.texts(eng::DialogKind::Message),
              std::vector<std::string>{"Saved to /nonexistent-test-home/shared.txt"});
}

TEST(Share, WithAWindowItGoesToTheClipboard) {
    // SDL reads the hint while it starts video, so it has to be set first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    eng::MemoryFiles files;
    eng::FakeDialogs dialogs;
    eng::DesktopShare share(&files, &dialogs);
    share.share("score 12");
    char* clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "score 12");
    // SDL hands out an allocated copy of the clipboard text, which the caller must release with
    // SDL_free.
    SDL_free(clip);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(dialogs.texts(eng::DialogKind::Message), std::vector<std::string>{"Copied to the clipboard"});
}

}  // namespace
