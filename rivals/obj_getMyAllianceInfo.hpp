// The player's alliance screen. Stand-in until it lands: the treasury the amount picker reads.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_getMyAllianceInfo : public eng::Instance {
  public:
    std::string allianceGold;  // as the last reply gave it; empty before the first

    void on_draw() override {}
};

}  // namespace kv
