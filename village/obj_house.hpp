// One house on a plot of the village screen; its frame is the house's upgrade step, 0 to 3.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_house : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
