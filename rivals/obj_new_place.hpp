// The new-member-place button of the player's alliance. Stand-in until the alliance places land.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_new_place : public eng::Instance {
  public:
    long long required_gold = 0;

    void on_draw() override {}
};

}  // namespace kv
