// The korvandel program's start-up and headless mode, run as a program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind: its exit code and the text of both output streams.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Reads in binary so that the bytes of a picture arrive unchanged. A missing file gives an empty
// string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Program : ::testing::Test {
    void SetUp() override {
        if (!fs::exists(KV_GAME_BIN)) GTEST_SKIP() << "korvandel is not built";
        // The process id and the test's name keep apart the folders of tests that run at the same
        // time.
        dir = fs::temp_directory_path() / ("kv_program_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "home");
    }
    void TearDown() override {
        // With an error code a failed clean-up does not throw and so does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the program through the shell with SDL's dummy drivers, so neither a screen nor a sound
    // device is needed, and with its home inside the scratch folder. The arguments go into the
    // command as they stand, so callers put quotes around paths. The output files are overwritten
    // by the next run and therefore read at once.
    Outcome run(const std::string& args) {
        std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '") + KV_GAME_BIN +
                          "' --home '" + (dir / "home").string() + "' " + args + " >'" +
                          (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        int rc = std::system(cmd.c_str());
        Outcome r;
        // The result of system() is a wait status, from which the exit code has to be taken.
        // Anything but a normal exit gives -1, which no test expects.
        r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the program reads it.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
};

TEST_F(Program, StartUpProblemsExitWithCodeTwoAndSayWhy) {
    // A content folder that is whole except for one broken sprite line.
    fs::path content = dir / "content";
    fs::copy(KV_CONTENT_DIR, content);
    // The bad word "ten" is on the second line, after a comment, so the expected "txt:2" also
    // shows that comment lines are counted.
    std::ofstream(content / "sprites_zz_broken.txt") << "# test\nspr_broken 1 ten 10 0 0\n";
    std::string bad_script = write("bad.txt", "1 tap 10 10\n2 wave 1 2\n");
    struct Case {
        const char* name;
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"content missing", "--headless --frames 1 --content '" + (dir / "nowhere").string() + "'",
         "nowhere"},
        {"manifest malformed", "--headless --frames 1 --content '" + content.string() + "'",
         "sprites_zz_broken.txt:2"},
        {"script line wrong", "--headless --frames 1 --script '" + bad_script + "'", "line 2"},
        {"script missing", "--headless --frames 1 --script '" + (dir / "none.txt").string() + "'",
         "none.txt"},
        {"no frame count", "--headless", "--frames"},
        {"two modes", "--headless --frames 1 --screenshot x.png", "together"},
        {"dump without headless", "--screenshot x.png --frames 1 --dump-frame 1", "--dump-frame"},
        {"unknown system", "--headless --frames 1 --os amiga", "--os"},
        {"unknown flag", "--headless --frames 1 --fly", "--fly"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        // A problem has to be found before any frame is drawn, not halfway through a run.
        EXPECT_EQ(r.out.find("draw "), std::string::npos) << c.name << ": the game ran anyway";
    }
}

TEST_F(Program, HeadlessRunPrintsOnlyTheDumpedFramesAndNeverTheDeviceKey) {
    // No server listens on this port: every request fails at once, which the game absorbs.
    Outcome r = run("--headless --frames 4 --dump-frame 2 --dump-frame 4 --server http://127.0.0.1:9");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    int drawn2 = 0, drawn4 = 0;
    // Searching backwards from position 0 can only match at the very start, so each test here
    // means "begins with".
    for (std::string l; std::getline(lines, l);) {
        EXPECT_TRUE(l.rfind("draw ", 0) == 0 || l.rfind("request ", 0) == 0 ||
                    l.rfind("message \"", 0) == 0 || l.rfind("question \"", 0) == 0 ||
                    l.rfind("prompt \"", 0) == 0)
            << "not an event line: " << l;
        // Adds 1 for a match and 0 otherwise. The space after the number keeps "draw 20" from
        // counting as frame 2.
        drawn2 += l.rfind("draw 2 ", 0) == 0;
        drawn4 += l.rfind("draw 4 ", 0) == 0;
        EXPECT_NE(l.rfind("draw 1 ", 0), 0u) << "frame 1 was not asked for";
    }
    EXPECT_GT(drawn2, 0);
    EXPECT_GT(drawn4, 0);
    // Whatever 64-hex-digit key the game keeps in its home, none of it is printed.
    std::regex key("[0-9a-fA-F]{64}");
    // Looks through the files after the run, when the game has written what it keeps there.
    for (const auto& e : fs::recursive_directory_iterator(dir / "home")) {
        std::string text = slurp(e.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator();
             ++it)
            EXPECT_EQ(r.out.find(it->str()), std::string::npos) << "device key printed";
    }
}

TEST_F(Program, ScreenshotSavesTheChosenFrameAsAPng) {
    std::string png = (dir / "shot.png").string();
    Outcome r = run("--screenshot '" + png + "' --frames 3 --server http://127.0.0.1:9");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string data = slurp(png);
    // The height is the last value read and ends at byte 24: 8 bytes of signature, then 4 each for
    // chunk length, chunk type, width and height.
    ASSERT_GE(data.size(), 24u);
    EXPECT_EQ(data.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores numbers with the highest byte first. Each byte is made unsigned before it is
    // widened, because 640 is 0x0280 and its last byte, 0x80, would turn negative where char is
    // signed.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(data[at])) << 24) | (unsigned(uint8_t(data[at + 1])) << 16) |
               (unsigned(uint8_t(data[at + 2])) << 8) | unsigned(uint8_t(data[at + 3]));
    };
    // The IHDR chunk: the whole 640x480 picture, whatever the window's size.
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 480u);
    EXPECT_EQ(r.out.find("draw "), std::string::npos) << "a screenshot prints no draw lists";
}

}  // namespace
