// The main page's alliances button. Stand-in until the alliances land: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_go_to_alliance : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
