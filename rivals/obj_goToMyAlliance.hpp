// The way from the alliance table to the player's own alliance's screen; it stands while the table
// shows the player in an alliance.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_goToMyAlliance : public eng::Instance {
  public:
    void on_create() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
