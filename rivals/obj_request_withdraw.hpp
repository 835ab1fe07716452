// One gold withdrawal from the player's alliance. Stand-in until the treasury lands: the field YES gives it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_request_withdraw : public eng::Instance {
  public:
    std::string withdrawed_gold;  // the amount, as text

    void on_draw() override {}
};

}  // namespace kv
