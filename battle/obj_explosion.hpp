// The explosion a rock of the explosive tower turns into.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_explosion : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
