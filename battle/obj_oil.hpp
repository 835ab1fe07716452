// A puddle of pitch on the field, and the burning pitch it turns into.
#pragma once

#include "battle/arrow_target.hpp"

namespace kv {

class obj_oil : public ArrowTarget {
  public:
    int change = 1;

    void on_create() override;
    // A fire arrow lights it and every hero arrow on the field is gone; a plain one flies over.
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_oil_fire : public eng::Instance {
  public:
    int endfire = 0;

    void on_create() override;
};

}  // namespace kv
