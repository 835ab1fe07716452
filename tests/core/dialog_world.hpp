// A headless blank room with fake services for the dialog, picker, purchase and pause scenarios, and
// small helpers to raise a dialog the way the game's raisers do.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/game_pause.hpp"
#include "core/game_state.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/services/browser.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "tests/support/game_world.hpp"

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

struct DialogWorld : GameWorld {
    eng::FakeBrowser browser;
    eng::FakeDialogs dialogs;
    // Each message box shown, with how often the victory sound had played by then.
    std::vector<std::pair<std::string, int>> messages;

    // A blank 640x480 room (optionally with extra set-up of its definition), started, state at defaults.
    explicit DialogWorld(std::function<void(eng::RoomDef&)> room = {}) {
        wire(browser, dialogs);
        add_bare_rooms({"rm_blank"}, room);
        dialogs.on_show = [this](const eng::ShownDialog& d) {
            if (d.kind == eng::DialogKind::Message) messages.emplace_back(d.text, plays(kv::snd_victory));
        };
        world.start();
    }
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
};

}  // namespace kvtest
