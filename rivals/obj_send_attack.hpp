// The Attack button of a village's or a skeleton house's details (what it does comes with the army orders).
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_send_attack : public eng::Instance {
  public:
    std::string pid;          // the target player's id
    std::string pvillagenbr;  // the target village's number
    std::string distance;     // map pixels to the current village, as the AttackTarget writes it

    void on_create() override;
};

}  // namespace kv
