// The start-up world with the modal prompts and the notification book as well, for the account,
// version-check and notification scenarios.
#pragma once

#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core_world.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/notifications.hpp"

namespace kvtest {

struct AccountWorld : CoreWorld {
    eng::FakeDialogs dialogs;
    eng::FakeNotifications notifications{clock};

    explicit AccountWorld(bool game_rooms = true) : CoreWorld(game_rooms) { wire(dialogs, notifications); }

    // A returning guest on the start screen with the lookup answered: every button is free.
    void ready(const std::string& experience = "30") {
        settings.set("PlayerId", "7KV20240101000000");
        if (!experience.empty()) settings.set("Experience", experience);
        start();
        run(1);
        answer_lookup();
        run(3);
    }

    std::vector<std::string> messages() const { return dialogs.texts(eng::DialogKind::Message); }
    std::vector<std::string> prompts() const { return dialogs.texts(eng::DialogKind::Prompt); }
    // Restarts are seen by the address lookup, which every game start posts once.
    int game_starts() const { return http.count_to("getKorvandelURL.php"); }
};

}  // namespace kvtest
