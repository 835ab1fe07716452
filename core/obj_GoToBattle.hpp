// The main page's controller and Go-to-battle button. Stand-in until the main page lands: it places
// itself and downloads the current village.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_GoToBattle : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
