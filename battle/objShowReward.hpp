// The battle's video offer for arrows, shown under 20 arrows: a watched video sends arrows flying to
// the hero until there are 50.
#pragma once

#include "core/reward_offer.hpp"

namespace kv {

class objShowReward : public RewardOffer {
  public:
    static constexpr double kX = 320, kY = -3;
    static constexpr int kFullStock = 50;
    // Where each refill arrow starts, from the offer.
    static constexpr double kItemDx = -62, kItemDy = 85;

    objShowReward() : RewardOffer({5, 5, kFullStock}) {}

    // The arrows still to send.
    int arrowNeeded() const { return needed(); }

  protected:
    int& flag() override;
    int stock() const override;
    void send_item() override;
};

}  // namespace kv
