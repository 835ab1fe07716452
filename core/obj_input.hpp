// The native name prompt; nothing creates it, but while one stands the Start action waits.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_input : public eng::Instance {
  public:
    void on_draw() override {}
};

}  // namespace kv
