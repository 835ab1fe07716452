// One army order (attack, relocation or rally). Stand-in until the army orders land: the fields YES gives it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_request_attack : public eng::Instance {
  public:
    std::string attacking_pid;  // posted as the order's target (player id or rally point id)
    std::string defending_pid;  // posted as the target village's number (-1 for a rally point)
    int attack_army_sp = 0;     // soldiers sent
    std::string distance;       // map pixels, as the dialog's click held them

    void on_draw() override {}
};

}  // namespace kv
