// ArrowTarget: anything on the battle field that a hero's arrow can touch and answer.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_arrow;

class ArrowTarget : public eng::Instance {
  public:
    // What a touching hero's arrow does here; true when the arrow is spent on this.
    virtual bool hit_by_arrow(obj_arrow& arrow) {
        (void)arrow;
        return false;
    }
};

}  // namespace kv
