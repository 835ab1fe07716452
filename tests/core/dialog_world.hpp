// A headless blank room with fake services for the dialog, picker, purchase and pause scenarios, and
// small helpers to raise a dialog the way the game's raisers do.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/client_config.hpp"
#include "core/game_pause.hpp"
#include "core/game_state.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/fake_transport.hpp"
#include "engine/services/browser.hpp"
#include "engine/services/clock.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/fake_settings.hpp"
#include "engine/services/os.hpp"

namespace kvtest {

// Stands in for the main page and the battle: the Back key pauses and opens the leave dialog.
struct BackToLeave : eng::Instance {
    void on_key_press(eng::Key k) override {
        if (k != eng::Key::Backspace) return;
        kv::game_pause();
        game().create<kv::obj_exit>(50, game().room_height() / 2.0 - 50);
    }
    void on_draw() override {}
};

struct DialogWorld {
    eng::FakeTransport http;
    eng::FakeSettings settings;
    eng::FakeClock clock;
    eng::DesktopOs os;
    eng::FakeBrowser browser;
    eng::FakePlatform platform;
    eng::FakeDialogs dialogs;
    // Each message box shown, with how often the victory sound had played by then.
    std::vector<std::pair<std::string, int>> messages;
    eng::TestWorld world;

    // A blank 640x480 room (optionally with extra set-up of its definition), started, state at defaults.
    explicit DialogWorld(std::function<void(eng::RoomDef&)> room = {}) : world(services()) {
        kv::cfg() = kv::ClientConfig{};
        eng::RoomDef blank;
        blank.name = "rm_blank";
        if (room) room(blank);
        world.game().add_room(std::move(blank));
        kv::reset_game_state();
        dialogs.on_show = [this](const eng::ShownDialog& d) {
            if (d.kind == eng::DialogKind::Message) messages.emplace_back(d.text, plays(kv::snd_victory));
        };
        world.start();
    }
    eng::Services services() {
        eng::Services s;
        s.http = &http;
        s.settings = &settings;
        s.clock = &clock;
        s.os = &os;
        s.browser = &browser;
        s.platform = &platform;
        s.dialogs = &dialogs;
        return s;
    }
    eng::Game& game() { return world.game(); }
    void run(int n) { world.run_frames(n); }
    long long frame() { return game().frame(); }

    // Raises a dialog as a raiser does in one step: kind, click, the dialog, then its arguments.
    kv::obj_q* raise(const std::string& q, const std::string& click = "", std::vector<std::string> args = {},
                     double x = 320, double y = 210) {
        kv::gs().q = q;
        kv::gs().click = click;
        kv::obj_q* d = game().create<kv::obj_q>(x, y);
        std::string* slots[] = {&d->arg1, &d->arg2, &d->arg3, &d->arg4, &d->arg5,
                                &d->arg6, &d->arg7, &d->arg8, &d->arg9, &d->arg10};
        for (size_t i = 0; i < args.size() && i < 10; ++i) *slots[i] = args[i];
        return d;
    }
    // Raises the dialog and runs the seven frames after which its buttons stand.
    kv::obj_q* open(const std::string& q, const std::string& click = "", std::vector<std::string> args = {}) {
        kv::obj_q* d = raise(q, click, std::move(args));
        run(7);
        return d;
    }

    template <class T>
    T* first() {
        return game().first<T>();
    }
    template <class T>
    bool has() {
        return game().exists<T>();
    }
    // A press in the next frame and the release in the one after, on an instance's point.
    void tap(const eng::Instance* i) { world.tap(i->x, i->y); }
    void tap(double x, double y) { world.tap(x, y); }

    bool shows(const std::string& text) const { return world.shows_text(text); }
    const eng::DrawCmd* text(const std::string& t) const {
        for (const eng::DrawCmd* c : world.texts())
            if (c->text == t) return c;
        return nullptr;
    }
    std::string setting(const std::string& key) const {
        auto it = settings.values.find({"Save", key});
        return it == settings.values.end() ? "" : it->second;
    }
    int plays(kv::Sound s) {
        int id = game().assets().sound(kv::sound_name(s));
        return id < 0 ? 0 : world.audio().plays(id);
    }
};

}  // namespace kvtest
