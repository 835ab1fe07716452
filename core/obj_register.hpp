// The registration button of the start screen (shown only before the first Start).
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_register : public eng::Instance {
  public:
    void on_create() override;
    void on_draw() override;
};

}  // namespace kv
