// A headless game for the messages and rankings scenarios: the first room bare, the rivals' screens as the
// game builds them, scripted prompts and message boxes.
#pragma once

#include <string>

#include "engine/services/fake_dialogs.hpp"
#include "rivals/rivals_rooms.hpp"
#include "rivals/rm_battles.hpp"
#include "tests/support/game_world.hpp"

namespace rtest {

struct RivalsWorld : kvtest::GameWorld {
    eng::FakeDialogs dialogs;

    RivalsWorld() {
        wire(dialogs);
        add_bare_rooms({kv::kMainRoom});
        kv::add_rivals_rooms(game());
        kv::add_battles_room(game());
        kv::gs().PlayerId = "77KV20240307090502";
        kv::gs().name = "Aldren";
        start();
    }

    // Enters a room (at the end of the next frame) and draws its first frame.
    void enter(const char* room) {
        game().room_goto(game().room_id(room));
        run(2);
    }
    bool in(const char* room) { return game().room() == game().room_id(room); }
    // Answers the latest request to the endpoint; the reply arrives in the next frame.
    bool answer(const std::string& path, const std::string& text) {
        const eng::FakeRequest* r = http.last_to(path);
        return r && http.answer(r->handle, text);
    }
    std::vector<std::string> boxes() const { return dialogs.texts(eng::DialogKind::Message); }
};

}  // namespace rtest
