// One gold donation to the own alliance, made by YES: posts it under the waiting indicator, and on the
// server's "1" takes the gold from the village and uploads it. Gives up 210 frames after the post.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_request_donate : public eng::Instance {
  public:
    static constexpr int kPostTimer = 0, kDoneTimer = 1, kTimeoutTimer = 2;
    static constexpr int kPostFrames = 2, kTimeoutFrames = 210;
    static constexpr int kReloadAfterPostFrames = 300, kReloadAfterDonationFrames = 30;
    static constexpr const char* kDonated = "Gold donated successfully!";
    static constexpr const char* kFailed = "Donate Gold not succeed!";

    std::string donating_gold = "0";
    int send = 0;
    RequestHandle donateGold;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
};

}  // namespace kv
