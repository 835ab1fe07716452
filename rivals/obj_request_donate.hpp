// One gold donation to the player's alliance. Stand-in until the treasury lands: the field YES gives it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_request_donate : public eng::Instance {
  public:
    std::string donating_gold;  // the amount, as text

    void on_draw() override {}
};

}  // namespace kv
