// The new-member-place button of the own alliance's screen: shows whether the treasury pays the next
// place, raises the purchase dialog and after YES posts the purchase, which the server allows only to
// the Leader and the First Officer.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_new_place : public eng::Instance {
  public:
    static constexpr int kUnaffordable = 0, kAffordable = 1;
    static constexpr int kPostTimer = 0, kDoneTimer = 1;
    static constexpr const char* kBought = "Congratulation! Research New Alliance Place successfully done";
    static constexpr const char* kNotLeader = "Only a Leader or First Officer can make a new member Place!";
    static constexpr const char* kFailed = "Research New Alliance Place not succeeded!";

    long long required_gold = 0;
    int send = 0;  // 1 from the post until its answer is handled
    RequestHandle researchAlliancePlace;

    void on_create() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;
};

}  // namespace kv
