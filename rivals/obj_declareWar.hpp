// The declare-war button of another alliance. Stand-in until the wars land: what YES looks for on it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_declareWar : public eng::Instance {
  public:
    int allianceID = 0;  // 1 to 5
    std::string allianceName;

    void on_draw() override {}
};

}  // namespace kv
