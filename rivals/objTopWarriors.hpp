// The main page's rankings button. Stand-in until the rankings land: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class objTopWarriors : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
