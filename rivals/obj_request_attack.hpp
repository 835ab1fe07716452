// One army order (attack, relocation or rally), made by YES: posts it two frames later, holds the dialog
// lock while the server decides, and on "sendAttackOK" takes the soldiers out of the current village.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

inline constexpr const char* kSendAttackOK = "sendAttackOK";
inline constexpr const char* kSendAttackNotOK = "sendAttackNotOK";

// Posts Battle/sendAttack.php from the current village: the target (a player's id, the own id for a
// relocation, a rally point's id), its village (-1 for a rally point), the soldiers and the distance.
RequestHandle send_attack(const std::string& target, const std::string& target_village, long long soldiers,
                          const std::string& distance);

class obj_request_attack : public eng::Instance {
  public:
    static constexpr int kPostTimer = 0, kTimeoutTimer = 1;
    static constexpr int kPostFrames = 2, kTimeoutFrames = 300;
    // The map's controller tells the player this long after the answer.
    static constexpr int kMessageFrames = 5;

    std::string attacking_pid;  // the target
    std::string defending_pid;  // the target's village
    long long attack_army_sp = 0;
    std::string distance = "0";
    int send = 0;
    RequestHandle sendAttack;

    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}

  private:
    bool lost_ = false;  // the transport failed: no answer will come
};

}  // namespace kv
