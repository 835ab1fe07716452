// The main page's battles button. Stand-in until the battle reports land: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_battle_history : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
