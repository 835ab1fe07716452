// The Donate and Withdraw buttons of the own alliance's treasury panel: each raises its gold dialog.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

// One picture for both: Donate shows frame 0, Withdraw frame 2.
inline constexpr const char* kTreasuryButtonSprite = "spr_alliance_gold";

class obj_donateGold : public eng::Instance {
  public:
    void on_create() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
