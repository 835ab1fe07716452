// The main page's help button. Stand-in until the help screen lands: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_rules : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
