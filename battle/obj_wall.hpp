// The wall before the fortress, which stops walking enemies until it breaks, and its broken form.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_wall : public eng::Instance {
  public:
    int hp = 20;  // one less per enemy strike

    void on_create() override;
    void on_step() override;
};

// Only a picture: nothing stops at it.
class obj_wall_broken : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
