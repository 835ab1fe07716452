// The village screen's video offer for pitch, for a player with two villages or more: a watched video
// sends barrels to the market until there are 5 pots.
#pragma once

#include "core/reward_offer.hpp"

namespace kv {

class objShowRewardPitch : public RewardOffer {
  public:
    static constexpr int kFullStock = 5;
    static constexpr double kItemDx = -63, kItemDy = 62;

    objShowRewardPitch() : RewardOffer({2, 3, kFullStock}) {}

    // The barrels still to send.
    int pitchNeeded() const { return needed(); }
    void on_room_end() override;

  protected:
    int& flag() override;
    int stock() const override;
    void send_item() override;
    bool not_wanted() const override;
};

}  // namespace kv
