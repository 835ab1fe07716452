// The advertising control. Stand-in until the rewarded videos land; banners go through ads.hpp.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class AdServiceControl : public eng::Instance {
  public:
    void on_draw() override {}
};

}  // namespace kv
