// The village tower beside the fortress; its strength is the village's TowerLevel.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class objTower : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
