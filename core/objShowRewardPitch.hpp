// The village screen's video offer for pitch. Stand-in until the rewarded videos land: its removal rule
// only (on the desktop, with fewer than two villages, or with the stock full).
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class objShowRewardPitch : public eng::Instance {
  public:
    void on_create() override;
    void on_draw() override {}
};

}  // namespace kv
