// The sound switch on the main page: turns sound and music off or on and stores the choice.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_sound : public eng::Instance {
  public:
    void on_create() override;
    void on_press() override;
};

}  // namespace kv
