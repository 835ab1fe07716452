// The defeat screen: its release restarts the whole game, so nothing of the lost battle is kept.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_restart : public eng::Instance {
  public:
    // Puts the one defeat screen up, replacing any that stands.
    static obj_restart* put_up();

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
