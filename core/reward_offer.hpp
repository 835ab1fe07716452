// A rewarded-video offer: pressed it loads a video, released it shows it, and once the reward is seen
// it sends the stock's missing items one by one, then removes itself. The arrow and pitch offers differ
// only in their numbers, their flag and the item they send.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class RewardOffer : public eng::Instance {
  public:
    static constexpr int kWatchTimer = 0, kRefillTimer = 1;
    static constexpr double kAnimSpeed = 0.1;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_timer(int k) override;

    // Items still to send; fixed when the reward was seen.
    int needed() const { return needed_; }
    // True once the reward was seen: the flight runs and the flag is no longer watched.
    bool refilling() const { return refilling_; }

  protected:
    struct Numbers {
        int watch_frames;  // how often the flag is looked at
        int item_frames;   // one item every so many frames
        int full_stock;    // the stock a reward fills up to
    };
    explicit RewardOffer(Numbers n) : n_(n) {}

    // The flag the reward sets, which this offer watches and clears.
    virtual int& flag() = 0;
    virtual int stock() const = 0;
    // Sends one item on its way.
    virtual void send_item() = 0;
    // Beyond the desktop rule: whether the offer removes itself at creation.
    virtual bool not_wanted() const { return false; }

  private:
    Numbers n_;
    int needed_ = 0;
    bool refilling_ = false;
};

}  // namespace kv
