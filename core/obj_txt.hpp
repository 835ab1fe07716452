// The story text and status panel. Stand-in until the main page's texts land: it only stands where it
// was made, so the start screen and the download can address it.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_txt : public eng::Instance {
  public:
    void on_draw() override {}
};

}  // namespace kv
