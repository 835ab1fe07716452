// The main page's alliance-board button. Stand-in until the board lands: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_alliance_new_msg : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
