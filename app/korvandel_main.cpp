// korvandel: the game. Plays in a window, or runs headless for tests and tools, or saves one frame as a PNG.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game_entry.hpp"
#include "engine/core/game.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/core/text_parse.hpp"
#include "engine/headless/headless_backend.hpp"
#include "engine/headless/runner.hpp"
#include "engine/net/curl_transport.hpp"
#include "engine/net/lockstep_transport.hpp"
#include "engine/sdl/sdl_backend.hpp"
#include "engine/sdl/sdl_dialogs.hpp"
#include "engine/services/browser.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/desktop_platform.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/files.hpp"
#include "engine/services/ini_file.hpp"
#include "engine/services/notifications.hpp"
#include "engine/services/os.hpp"
#include "engine/services/share.hpp"

namespace {

// Start-up problems the player or the caller must fix: bad flags, content files, the game's setup.
constexpr int kStartError = 2;

// The mode picks the back end, the transport and the dialogs: Window plays on screen at its normal
// pace, Headless does without a window, and Screenshot uses the SDL back end unpaced to save one
// picture.
enum class Mode { Window, Headless, Screenshot };

// CLI11 writes straight into these fields, so an initial value is also the result of leaving the
// flag out. An omitted --frames stays 0, which main refuses in the two modes that need a frame
// count.
struct Flags {
    std::string server, home, os = "desktop", script, screenshot, content = KV_CONTENT_DIR;
    // Optional, so that an explicit --seed 0 differs from no seed at all; without one, main draws
    // a seed from random_device.
    std::optional<std::uint64_t> seed;
    bool headless = false;
    long long frames = 0;
    std::vector<long long> dump;
};

// Returns the exit code as well as printing, so a failing check in main is a single return
// statement.
int start_error(const std::string& what) {
    std::fprintf(stderr, "korvandel: %s\n", what.c_str());
    return kStartError;
}

}  // namespace

// Settles everything that can fail cheaply (flags, script, content, home folder) before opening a
// back end. The services are locals that the game reaches through plain pointers, so the order of
// the declarations below is also the order of their lifetimes.
int main(int argc, char** argv) {
    Flags fl;
    CLI::App cli{
        "Korvandel: hold the last gate. Plays in a window unless --headless or --screenshot is given."};
    cli.add_option("--server", fl.server, "The game server's base address (http or https)");
    cli.add_option("--home", fl.home,
                   "Folder for the settings and device files (default: the user's data folder)");
    cli.add_option("--os", fl.os, "The system the game behaves as")
        ->check(CLI::IsMember({"desktop", "phone"}));
    cli.add_option("--seed", fl.seed, "Seed of the game's random numbers, so runs repeat");
    cli.add_flag("--headless", fl.headless, "Run without a window and without pacing; print events");
    cli.add_option("--frames", fl.frames, "Frames to run (--headless, --screenshot)");
    cli.add_option("--script", fl.script,
                   "Input script: one command a line (press, release, tap, key, answer)");
    // A vector option would otherwise take every value that follows it. Here each flag takes one,
    // so --dump-frame 3 --dump-frame 7 gives {3, 7}.
    cli.add_option("--dump-frame", fl.dump, "Print the draw list of frame K (--headless; may repeat)")
        ->allow_extra_args(false);
    cli.add_option("--screenshot", fl.screenshot, "Save frame --frames as this PNG file and exit");
    cli.add_option("--content", fl.content,
                   "Folder of the game's data files (default: the build's content/)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as an exception too: exit() prints the text and returns 0 for it.
        // Its various codes for real mistakes all become 2.
        int rc = cli.exit(e);
        return rc == 0 ? 0 : kStartError;
    }

    // With both flags given, Headless wins here, but the next check refuses the pair, so that
    // choice never takes effect.
    Mode mode = fl.headless ? Mode::Headless : fl.screenshot.empty() ? Mode::Window : Mode::Screenshot;
    if (fl.headless && !fl.screenshot.empty())
        return start_error("--headless and --screenshot do not go together");
    if (mode != Mode::Window && fl.frames < 1) return start_error("--frames N (1 or more) is needed");
    if (mode != Mode::Headless && !fl.dump.empty()) return start_error("--dump-frame needs --headless");

    // Parsed before the back end exists, so a mistake in the script ends the program without a
    // window having opened.
    std::vector<eng::ScriptCommand> script;
    if (!fl.script.empty()) {
        std::string text, err;
        if (!eng::read_text_file(fl.script, &text)) return start_error("cannot read the script " + fl.script);
        if (!eng::parse_script(text, &script, &err)) return start_error(fl.script + ": " + err);
    }

    eng::Assets assets;
    {
        std::string err;
        if (!assets.load(fl.content, &err)) return start_error("content: " + err);
    }

    std::string home = fl.home.empty() ? eng::default_home_dir("korvandel") : fl.home;
    if (!eng::make_private_dir(home)) return start_error("cannot make the home folder " + home);

    GameOptions opts;
    opts.server = fl.server;
    opts.home = home;
    opts.content_dir = fl.content;
    opts.os = fl.os == "phone" ? eng::OsKind::Phone : eng::OsKind::Desktop;
    // The value is kept in opts alone; it reaches the game as the seed of the SeededRandom service
    // below.
    opts.seed = fl.seed ? *fl.seed : std::random_device{}();
    // Screenshot mode leaves this false, because it runs on the SDL back end like a played game.
    opts.headless = mode == Mode::Headless;

    // ---- back end
    std::unique_ptr<eng::HeadlessBackend> headless;
    // Only one of the two owners is filled, and backend merely points at it. Both are declared
    // before the game, so they are destroyed after it.
    std::unique_ptr<eng::SdlBackend> window;
    eng::Backend* backend = nullptr;
    if (mode == Mode::Headless) {
        headless = std::make_unique<eng::HeadlessBackend>();
        eng::schedule_input(script, *headless);
        backend = headless.get();
    } else {
        eng::SdlOptions so;
        // A screenshot is a picture of frame N, not of a moment: its frames run unpaced.
        so.pacing = mode == Mode::Window;
        std::string err;
        window = eng::SdlBackend::create(so, &err);
        if (!window) {
            std::fprintf(stderr, "korvandel: %s\n", err.c_str());
            // Code 1 stands for a failure of the machine or the run, as opposed to kStartError for
            // something the caller can correct.
            return 1;
        }
        eng::schedule_input(script, *window);
        backend = window.get();
    }

    // ---- services
    eng::HeadlessRunner runner(std::cout);
    eng::CurlTransport curl;
    // Built on curl by reference, so curl has to be declared first and thus be destroyed last.
    eng::LockstepTransport lockstep(curl);
    eng::DesktopFiles files(home);
    eng::IniFile settings(home + "/Korvandel.ini");
    eng::SystemClock clock;
    eng::DesktopOs os(opts.os);
    eng::SeededRandom random(opts.seed);
    eng::FakeDialogs scripted;
    eng::FakeBrowser no_browser;
    eng::DesktopBrowser browser;
    eng::DesktopNotifications notifications(files, clock);
    eng::Services sv;
    // The assignments up to here on are the defaults for a played game; the mode checks below
    // replace http, dialogs and browser where nobody is playing.
    sv.http = &curl;
    sv.clock = &clock;
    sv.os = &os;
    sv.random = &random;
    sv.files = &files;
    sv.settings = &settings;
    sv.notifications = &notifications;
    sv.browser = &browser;
    if (mode == Mode::Window) {
        sv.dialogs = &window->dialogs();
    } else {
        // Nobody is there to answer: the script does, a message is confirmed at once and a prompt
        // without an answer takes its default.
        sv.dialogs = &scripted;
        // An unattended run gets the fake browser in place of the desktop one.
        sv.browser = &no_browser;
    }
    if (mode != Mode::Window) {
        // Frames run unpaced, so replies are kept in step with them: each arrives in the frame after
        // its request, and a screenshot of frame N shows what a headless run shows in frame N.
        sv.http = &lockstep;
    }
    if (mode == Mode::Headless) {
        // The hook is set on curl although sv.http is lockstep here, since lockstep is built on
        // it. Screenshot mode sets neither this hook nor on_show, so the runner is not told of its
        // requests or dialogs.
        curl.set_request_hook([&](const eng::HttpRequest& r) { runner.request(r); });
        scripted.on_show = [&](const eng::ShownDialog& d) {
            switch (d.kind) {
                case eng::DialogKind::Message:
                    runner.message(d.text);
                    break;
                case eng::DialogKind::Question:
                    runner.question(d.text);
                    break;
                case eng::DialogKind::Prompt:
                    runner.prompt(d.text);
                    break;
            }
        };
    }
    // share and platform are given the value sv.dialogs has at this moment, so they must be built
    // after the mode has chosen the dialogs.
    eng::DesktopShare share(&files, sv.dialogs);
    eng::DesktopPlatform platform(sv.dialogs, &files, &notifications);
    sv.share = &share;
    sv.platform = &platform;

    // The assets are moved into the game and must not be used through the local name afterwards.
    // By now every service the code sets is in sv.
    eng::Game game(*backend, sv, std::move(assets));
    {
        std::string err;
        if (!kv_register_game(game, opts, &err))
            return start_error(err.empty() ? "the game did not start" : err);
    }

    switch (mode) {
        case Mode::Window:
            game.start();
            while (!game.ended() && !window->quit_requested()) game.run_frame();
            return 0;
        case Mode::Headless: {
            // A set, so a frame asked for twice is listed once.
            std::set<long long> dump(fl.dump.begin(), fl.dump.end());
            // The frame count that run returns is ignored: a game that ends early still exits with
            // 0 here, unlike in Screenshot mode.
            runner.run(game, fl.frames, script, dump, [&](const std::string& a) { scripted.answer(a); });
            return 0;
        }
        case Mode::Screenshot: {
            bool saved = false;
            std::string err;
            // Saves from inside the run, right after the wanted frame: with --frames 3 the picture
            // is taken when f is 3.
            runner.after_frame = [&](long long f) {
                if (f == fl.frames) saved = window->save_png(fl.screenshot, &err);
            };
            long long ran =
                runner.run(game, fl.frames, script, {}, [&](const std::string& a) { scripted.answer(a); });
            // Tells the two failures apart. With --frames 100 and a game that ends after 40, the
            // hook never saw frame 100, so the last picture is saved and the exit code is 1.
            if (!saved && ran < fl.frames) {
                // The game ended first: keep what it showed last, but say so.
                std::fprintf(stderr, "korvandel: the game ended after frame %lld\n", ran);
                window->save_png(fl.screenshot, &err);
                return 1;
            }
            // The wanted frame was reached, so it was save_png that failed, and err comes from
            // that call.
            if (!saved) {
                std::fprintf(stderr, "korvandel: cannot save %s: %s\n", fl.screenshot.c_str(), err.c_str());
                return 1;
            }
            return 0;
        }
    }
    // Each case above returns; this line is for compilers that would warn about running past the
    // switch.
    return 0;
}
