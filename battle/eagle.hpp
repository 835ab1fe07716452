// The eagle that carries a Skeleton over the field, the eagle flying off after its drop, and the dying eagle.
// For now an eagle hangs where the wave puts it, and an arrow that touches one is spent on it.
#pragma once

#include "battle/arrow_target.hpp"

namespace kv {

class obj_eagle : public ArrowTarget {
  public:
    void on_create() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_eagle_leave : public ArrowTarget {
  public:
    void on_create() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
};

class obj_eagle_dealth : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
