// The Withdraw button of the own alliance's treasury panel (its Donate twin is obj_donateGold).
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_withdrawGold : public eng::Instance {
  public:
    void on_create() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
