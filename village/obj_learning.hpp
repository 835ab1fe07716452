// The main page's Quest button. Stand-in until the quest line lands: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_learning : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
