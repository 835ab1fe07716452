// The push listener. Stand-in until the notifications land.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_notification : public eng::Instance {
  public:
    void on_draw() override {}
};

}  // namespace kv
