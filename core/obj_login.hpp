// The log-in button of the start screen (shown only before the first Start).
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_login : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
