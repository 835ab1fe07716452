// The daily reward chest. Stand-in until the chest lands: the download only needs to put it up.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_chest : public eng::Instance {
  public:
    void on_draw() override {}
};

}  // namespace kv
