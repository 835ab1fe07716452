// The leave-the-game dialog, opened over the paused main page or battle; its YES ends the game.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_exit : public eng::Instance {
  public:
    static constexpr double kTop = 150;  // its point, below the top of the room
    static constexpr double kButtonDx = 150, kButtonDy = 80;

    void on_create() override;
    void on_draw() override;
};

}  // namespace kv
