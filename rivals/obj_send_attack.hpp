// The Attack button of a village's or a skeleton house's details: turns the details into the attack
// dialog, where the player picks how many soldiers march.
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
    void on_press() override;
    void on_release() override;

  private:
    double dialog_x_ = 0, dialog_y_ = 0;  // where the details stood at the press
};

}  // namespace kv
