// The main page's world-map button. Stand-in until the map entry lands: its picture (locked below
// level 9 in the main village) and its own removal rule.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_go_to_map : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
