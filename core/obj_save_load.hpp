// A loading bar that holds the dialog lock while it grows; nothing creates it yet.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_save_load : public eng::Instance {
  public:
    double length = 2;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
