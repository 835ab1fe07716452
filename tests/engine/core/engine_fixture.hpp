// Shared parts of the engine tests: a headless game with a few sprites, an event log, stub services.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game.hpp"
#include "engine/headless/test_world.hpp"

namespace enginetest {

using namespace eng;

// Sprites the tests place instances with: a 32x32 box centred on the position, a 4-frame strip, a marker
// whose hit box is smaller than its picture.
inline Assets test_assets() {
    Assets a;
    std::string err;
    bool ok = a.load_sprites(
        "box 1 32 32 16 16\n"
        "strip 4 16 16 0 0\n"
        "marker 1 8 8 4 4 box=2,2,4,4\n",
        "test", &err);
    EXPECT_TRUE(ok) << err;
    a.load_fonts("fnt_default /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 12\n", "test", &err);
    return a;
}

// Every event handler appends "frame:who:event" here.
inline std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}

// The log entries of one frame, without the frame number.
inline std::vector<std::string> log_of(long long frame) {
    std::vector<std::string> out;
    std::string prefix = std::to_string(frame) + ":";
    for (const auto& e : log())
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

inline bool logged(const std::string& entry) {
    for (const auto& e : log())
        if (e == entry) return true;
    return false;
}

// An instance that logs every event under its name and can run a hook in any of them.
class Probe : public Instance {
  public:
    static inline std::string next_name;  // the name the next Probe gets (so its create is logged by it)
    std::string name;
    std::function<void(Probe&, const std::string&)> hook;
    Probe() : name(next_name.empty() ? "p" : std::exchange(next_name, "")) {}

    void note(const std::string& ev) {
        log().push_back(std::to_string(game().frame()) + ":" + name + ":" + ev);
        if (hook) hook(*this, ev);
    }
    void on_create() override { note("create"); }
    void on_destroy() override { note("destroy"); }
    void on_begin_step() override { note("begin"); }
    void on_step() override { note("step"); }
    void on_end_step() override { note("end"); }
    void on_timer(int k) override { note("timer" + std::to_string(k)); }
    void on_draw() override {
        note("draw");
        draw_self();
    }
    void on_draw_gui() override { note("gui"); }
    void on_press() override { note("press"); }
    void on_release() override { note("release"); }
    void on_held() override { note("held"); }
    void on_global_press() override { note("gpress"); }
    void on_global_release() override { note("grelease"); }
    void on_global_held() override { note("gheld"); }
    void on_key_press(Key k) override { note(std::string("key:") + key_name(k)); }
    void on_key_release(Key k) override { note(std::string("keyup:") + key_name(k)); }
    void on_animation_end() override { note("animend"); }
    void on_path_end() override { note("pathend"); }
    void on_http(const HttpReply& r) override { note("http" + std::to_string(r.handle)); }
    void on_dialog(const DialogReply& d) override { note("dialog" + std::to_string(d.id)); }
    void on_platform(const PlatformEvent& e) override { note("platform:" + e.kind); }
    void on_room_start() override { note("roomstart"); }
    void on_room_end() override { note("roomend"); }
    void on_game_start() override { note("gamestart"); }
};

class ProbeChild : public Probe {};
class Other : public Instance {};

inline HttpReply reply(int handle, const std::string& text = "") {
    HttpReply r;
    r.handle = handle;
    r.text = text;
    return r;
}

// Replies handed in by the test, delivered on the next poll.
class StubTransport : public Transport {
  public:
    std::vector<HttpReply> queued;
    int post(const std::string&, const std::string&) override { return ++next; }
    int get(const std::string&) override { return ++next; }
    std::vector<HttpReply> poll() override { return std::exchange(queued, {}); }
    void set_device_key(const std::string&, const std::string&) override {}
    int next = 0;
};

class StubDialogs : public Dialogs {
  public:
    std::vector<DialogReply> queued;
    void show_message(const std::string&) override {}
    bool show_question(const std::string&) override { return true; }
    std::string get_string(const std::string&, const std::string& def) override { return def; }
    int get_string_async(const std::string&, const std::string&) override { return 1; }
    std::vector<DialogReply> poll() override { return std::exchange(queued, {}); }
};

class StubPlatform : public Platform {
  public:
    std::vector<PlatformEvent> queued;
    int steps = 0, draws = 0;
    void push_register() override {}
    void ad_load_rewarded() override {}
    bool ad_rewarded_ready() override { return false; }
    void ad_show_rewarded() override {}
    void ad_show_banner(int) override {}
    void ad_hide_banner() override {}
    bool ad_banner_visible() override { return false; }
    void store_purchase(const std::string&) override {}
    std::optional<StorePurchase> store_purchase_details(int) override { return std::nullopt; }
    void store_consume(const std::string&) override {}
    std::vector<PlatformEvent> poll() override { return std::exchange(queued, {}); }
    void step() override { ++steps; }
    void draw() override { ++draws; }
};

// A world with the stubs wired in and one empty 640x480 room, not yet started.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : world_(services(), test_assets()) { log().clear(); }
    Services services() {
        Services s;
        s.http = &http_;
        s.dialogs = &dialogs_;
        s.platform = &platform_;
        return s;
    }
    Game& game() { return world_.game(); }
    HeadlessBackend& backend() { return world_.backend(); }
    int spr(const char* name) { return game().assets().sprite(name); }
    int add_empty_room(const std::string& name = "rm") {
        RoomDef r;
        r.name = name;
        return game().add_room(r);
    }
    template <class T = Probe>
    T* probe(const std::string& name, double x = 0, double y = 0, const char* sprite = nullptr) {
        Probe::next_name = name;
        T* p = game().template create<T>(x, y);
        if (sprite) p->sprite_index = spr(sprite);
        return p;
    }

    StubTransport http_;
    StubDialogs dialogs_;
    StubPlatform platform_;
    TestWorld world_;
};

}  // namespace enginetest
