// The tasks screen's controller. Stand-in until the quest line lands: the text layer only needs to
// know whether it stands.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_mission : public eng::Instance {
  public:
    void on_draw() override {}
};

}  // namespace kv
