// The start screen's controller, which is also its Start button.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_Starting_Game : public eng::Instance {
  public:
    void on_create() override;
    void on_game_start() override;
    void on_timer(int k) override;
    void on_release() override;
    void on_draw() override;
    void on_destroy() override;

    // Timer 10 is the Start action; registration sets it too.
    static constexpr int kStartTimer = 10;
};

// The label beside the Start button: "(As Guest)" or the masked e-mail.
std::string start_label(const std::string& email);

}  // namespace kv
