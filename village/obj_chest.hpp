// The daily reward chest on the main page: it rocks until tapped, opens, grants gold or spearmen by its
// level and by how few villages the player owns, tells the server today's chest is taken and uploads.
#pragma once

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_chest : public eng::Instance {
  public:
    int clicked = 0;  // 1 from the first release on
    int rewards = 0;  // 0 closed or opening, 1 gold, 2 spearmen
    long long rewardedgold = 0;
    long long rewardedsoldiers = 0;
    RequestHandle updateDailyReward;

    static constexpr int kRockFrames = 10;
    static constexpr double kOpenSpeed = 0.2;
    static constexpr int kOpenFrame = 5;  // where the opened chest stays
    static constexpr int kFanfareFrames = 15, kRewardFrames = 60;
    static constexpr int kGoldLow = 1000, kGoldHigh = 3000;
    static constexpr int kSoldiersLow = 2, kSoldiersHigh = 8;
    static constexpr const char* kTitle = "Daily Reward";

    void on_create() override;
    void on_timer(int k) override;
    void on_release() override;
    void on_animation_end() override;
    void on_draw() override;

  private:
    void grant();
};

// The chest's village factor: 5 with no village on the map yet, one less for each village owned, and
// never below 1.
long long chest_village_factor(int villages);

// Puts up a chest at the point unless one stands: a chest a day, however many downloads offer it.
void make_daily_chest(double x, double y);

}  // namespace kv
