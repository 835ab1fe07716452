// The declare-war button on another alliance's column of the alliance table: raises the war dialog,
// and after YES posts the declaration and tells the player the server's answer.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_declareWar : public eng::Instance {
  public:
    static constexpr int kPostTimer = 0;
    static constexpr const char* kDeclared = "Declare war successful!";
    static constexpr const char* kRefused =
        "Declare war unsuccessful: not enough Gold or the other alliance already in War!";
    static constexpr const char* kFailed = "Declare war unsuccessful!";

    int allianceID = 0;  // 1 to 5
    std::string allianceName;
    int send = 0;  // 1 while the declaration waits for its answer
    RequestHandle declareWar;

    void on_create() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;
};

// The message for a declaration's answer: the code words are compared on their letters and digits only.
const char* declare_war_message(const std::string& reply);

}  // namespace kv
