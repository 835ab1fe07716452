// The main page's village-switch button. Stand-in until the village switch lands: its picture (the
// current village's first frame) and its own removal rule.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_villages : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
