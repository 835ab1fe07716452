// The village's barrack: it opens the barrack menu of arrows, the shield, the bow and spearmen.
#pragma once

#include "village/menu_building.hpp"

namespace kv {

class obj_barrack : public MenuBuilding {
  public:
    obj_barrack();
};

}  // namespace kv
