// The list of own and incoming marches of the current village. Stand-in until the march list lands:
// the main page's text layer only needs to know whether it stands and whether its list was read.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_check_attacks : public eng::Instance {
  public:
    int count = -1;  // marches in the last list read; below 0 until a list was read

    void on_draw() override {}
};

}  // namespace kv
