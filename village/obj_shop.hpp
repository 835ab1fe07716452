// The village's market: it opens the shop menu of houses, the tower, the wall and pitch.
#pragma once

#include "village/menu_building.hpp"

namespace kv {

class obj_shop : public MenuBuilding {
  public:
    obj_shop();
};

}  // namespace kv
