// One gold withdrawal from the own alliance, made by YES: posts it under the waiting indicator and
// shows what the server says arrived; the gold comes with the village's next download.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_request_withdraw : public eng::Instance {
  public:
    static constexpr int kPostTimer = 0, kTimeoutTimer = 2;
    static constexpr const char* kRefused = "Withdraw Gold not succeed!";
    static constexpr const char* kFailed = "Withdraw not succeed!";

    std::string withdrawed_gold = "0";
    int send = 0;
    RequestHandle withdrawGold;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
};

}  // namespace kv
