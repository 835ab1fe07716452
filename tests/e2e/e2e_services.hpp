// What every end-to-end test stands on: a real server on loopback, headless games on the desktop services
// and the real transport, and waits bounded by the wall clock so the network can work between frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/curl_transport.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/ini_file.hpp"
#include "engine/services/os.hpp"
#include "game/game_entry.hpp"
#include "server_process.hpp"
#include "village/obj_GoToBattle.hpp"

namespace kve2e {

// The server's clock, in a file the test moves on by hand: it stands still in between.
struct ClockFile {
    TempDir dir;
    std::string path = dir.path() + "/now";
    long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    ClockFile() { write(); }
    void advance(long long s) {
        seconds += s;
        write();
    }
    void write() const { std::ofstream(path) << seconds << "\n"; }
};

// A test with a real server of its own on loopback; the test stops at once when the server does not
// come up.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.started()) << server.error(); }

    TempDir data;  // the server's data folder (its mail folder too)
    ServerProcess server{data.path()};
};

struct DesktopServices {
    explicit DesktopServices(const std::string& home) : settings_(home + "/Korvandel.ini") {}
    eng::Services services() { return eng::services_of(settings_, clock_, random_, os_, platform_); }
    eng::Settings& settings() { return settings_; }

  private:
    eng::IniFile settings_;
    eng::SystemClock clock_;
    eng::SeededRandom random_{20240307};
    eng::DesktopOs os_;
    eng::FakePlatform platform_;  // nothing on the start screen shows ads
};

// The real transport, with every completed reply kept with the address it went to.
class RecordingTransport : public eng::Transport {
  public:
    eng::CurlTransport curl;
    struct Done {
        std::string url;
        eng::HttpReply reply;
    };
    std::vector<Done> done;

    int post(const std::string& url, const std::string& body) override {
        return note(curl.post(url, body), url);
    }
    int get(const std::string& url) override { return note(curl.get(url), url); }
    std::vector<eng::HttpReply> poll() override {
        auto replies = curl.poll();
        for (const auto& r : replies) done.push_back({urls_[r.handle], r});
        return replies;
    }
    void set_device_key(const std::string& key, const std::string& prefix) override {
        curl.set_device_key(key, prefix);
    }
    void set_server_header(const std::string& name, const std::string& value) override {
        curl.set_server_header(name, value);
    }
    // The latest reply from an address containing url_part, or null.
    const Done* reply_from(const std::string& url_part) const {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            if (it->url.find(url_part) != std::string::npos) return &*it;
        return nullptr;
    }
    int replies_from(const std::string& url_part) const {
        int n = 0;
        for (const Done& d : done) n += d.url.find(url_part) != std::string::npos;
        return n;
    }
    // Requests sent that have no reply yet.
    int in_flight() const { return int(urls_.size() - done.size()); }
    // Every request in the order sent, with its reply or that none came yet: what a failed wait shows.
    std::string log() const {
        std::map<int, const Done*> by_handle;
        for (const Done& d : done) by_handle[d.reply.handle] = &d;
        std::string out;
        for (const auto& [h, url] : urls_) {
            auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(sent_at_.at(h) - started_).count();
            out += std::to_string(ms) + " ms #" + std::to_string(h) + " " + url;
            auto it = by_handle.find(h);
            if (it == by_handle.end()) {
                out += " -> (no reply yet)\n";
                continue;
            }
            const eng::HttpReply& r = it->second->reply;
            out += " -> status " + std::to_string(r.status) + " http " + std::to_string(r.http_code) + " \"" +
                   r.text + "\"\n";
        }
        return out;
    }

  private:
    int note(int h, const std::string& url) {
        urls_[h] = url;
        sent_at_[h] = std::chrono::steady_clock::now();
        return h;
    }
    std::map<int, std::string> urls_;
    std::map<int, std::chrono::steady_clock::time_point> sent_at_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// One headless game on a home folder of its own with the desktop services, talking through a recording
// transport; not started.
struct Client {
    RecordingTransport http;
    DesktopServices desk;
    eng::TestWorld world;

    explicit Client(const std::string& home) : desk(home), world(with_http(desk.services(), http)) {}
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Adds the game's rooms with the server as its address; false with the reason when that fails.
    bool enter(const std::string& server, std::string* error) {
        kv::EntryOptions o;
        o.server = server;
        return kv::register_game(world.game(), o, error);
    }
    // Puts a test's own fakes (prompts, random source) in place of the desktop ones; before the start.
    template <class... S>
    void wire(S&... fakes) {
        (eng::plug(world.game().services(), fakes), ...);
    }

  private:
    static eng::Services with_http(eng::Services s, eng::Transport& http) {
        eng::plug(s, http);
        return s;
    }
};

// Runs frames until pred holds, letting the network work between them; bounded by a generous limit.
template <class Pred>
bool run_until(eng::TestWorld& w, Pred pred, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        w.run_frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A returning player (some experience, so Start leads to the main page, not into the training) starts
// the game against the server and runs it until the main page stands with its village downloaded.
inline ::testing::AssertionResult start_to_main_page(Client& c, const std::string& server) {
    c.desk.settings().write_number("Save", "Experience", 1200);
    std::string error;
    if (!c.enter(server, &error)) return ::testing::AssertionFailure() << error;
    eng::Game& g = c.world.game();
    c.world.start();
    if (!run_until(c.world, [&] { return kv::gs().question_exist == 0 && !kv::gs().PlayerId.empty(); }))
        return ::testing::AssertionFailure() << "the start screen did not come up";
    c.world.tap(320, 280);
    if (!run_until(c.world, [&] { return g.exists<kv::obj_GoToBattle>() && !g.exists<kv::obj_waiting>(); }))
        return ::testing::AssertionFailure() << "the main page did not come up";
    // Nobody waits for the start screen's upload of a new guest; a slow server may still apply it after
    // an upload a test makes next, which would put the village back to the defaults.
    if (!run_until(c.world, [&] { return c.http.in_flight() == 0; }))
        return ::testing::AssertionFailure() << "requests still unanswered:\n" << c.http.log();
    return ::testing::AssertionSuccess();
}

// The reply to one request of t, outside any game; nullopt when none came within the limit.
inline std::optional<eng::HttpReply> await_reply(eng::CurlTransport& t, int handle,
                                                 std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& r : t.poll())
            if (r.handle == handle) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

}  // namespace kve2e
