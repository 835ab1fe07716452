// The experience panel of a victory: adds the win's experience and may promote the warrior.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_promoted : public eng::Instance {
  public:
    int bonus = 0;
    double limit = 0;
    bool promoted = false;

    static constexpr const char* kPromotionLine = "     >>> NEW PROMOTION <<<";
    static constexpr const char* kSoldierLine = "1 new soldier will join you in every battle";

    void on_create() override;
    void on_draw() override;
};

}  // namespace kv
