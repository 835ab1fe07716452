// A game on the headless back end for tests: the caller brings the (fake) services, the world runs frames.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game.hpp"
#include "engine/headless/headless_backend.hpp"

namespace eng {

template <class S, class... Interfaces>
inline constexpr bool implements_any = (std::is_base_of_v<Interfaces, S> || ...);

// Puts a service in the slot of every service interface it implements, so a fixture wires its fakes by
// naming them.
template <class S>
void plug(Services& s, S& v) {
    static_assert(implements_any<S, Transport, Clock, Os, Random, Dialogs, Browser, Share, Notifications,
                                 Platform, Files, Settings>,
                  "not a service");
    if constexpr (std::is_base_of_v<Transport, S>) s.http = &v;
    if constexpr (std::is_base_of_v<Clock, S>) s.clock = &v;
    if constexpr (std::is_base_of_v<Os, S>) s.os = &v;
    if constexpr (std::is_base_of_v<Random, S>) s.random = &v;
    if constexpr (std::is_base_of_v<Dialogs, S>) s.dialogs = &v;
    if constexpr (std::is_base_of_v<Browser, S>) s.browser = &v;
    if constexpr (std::is_base_of_v<Share, S>) s.share = &v;
    if constexpr (std::is_base_of_v<Notifications, S>) s.notifications = &v;
    if constexpr (std::is_base_of_v<Platform, S>) s.platform = &v;
    if constexpr (std::is_base_of_v<Files, S>) s.files = &v;
    if constexpr (std::is_base_of_v<Settings, S>) s.settings = &v;
}

// Each given service in the slot of the interface it implements; the others stay empty.
template <class... S>
Services services_of(S&... parts) {
    Services s;
    (plug(s, parts), ...);
    return s;
}

class TestWorld {
  public:
    // Assets default to the manifests in this build's content/ folder.
    explicit TestWorld(Services services = {});
    TestWorld(Services services, Assets assets);

    // The manifests of content/; a broken manifest aborts with its message, as a test cannot go on.
    static Assets content_assets();

    Game& game() { return game_; }
    HeadlessBackend& backend() { return backend_; }
    HeadlessAudio& audio() { return backend_.fake_audio(); }

    void start() { game_.start(); }
    void run_frames(int n) { game_.run_frames(n); }
    // Runs frames until pred holds or limit frames passed; true when it held.
    template <class Pred>
    bool run_until(Pred pred, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            game_.run_frame();
        }
        return pred();
    }

    // Input in the next frame (positions in picture pixels).
    void press(double x, double y) { backend_.press(backend_.next_frame(), x, y); }
    void release(double x, double y) { backend_.release(backend_.next_frame(), x, y); }
    void tap(double x, double y) { backend_.tap(backend_.next_frame(), x, y); }
    void key(Key k) { backend_.key(backend_.next_frame(), k); }

    // What the last frame showed.
    const Frame& frame() const { return backend_.last(); }
    std::vector<const DrawCmd*> texts() const;       // every text command, drawing order
    bool shows_text(const std::string& text) const;  // a text command exactly this
    bool shows_text_containing(const std::string& part) const;
    const DrawCmd* text(const std::string& text) const;  // the first text command exactly this, or null
    const DrawCmd* text_at(double x, double y) const;    // the first text command drawn at that point
    std::vector<const DrawCmd*> sprites(const std::string& name) const;  // that sprite's commands
    int sprite(const std::string& name) const { return game_.assets().sprite(name); }

  private:
    HeadlessBackend backend_;
    Game game_;
};

}  // namespace eng
