// One village slot of the world map (MapSlotId 1 to 800): off the world until its region's list puts
// it on the map with its owner, protection and alliance.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_village : public eng::Instance {
  public:
    static constexpr double kOffWorld = -1000;

    int vid = 0;
    std::string pname, pid, pvillagenbr;
    long long attacked = 0, isProtected = 0, allianceId = 0;
    long long gold = 0;
    double d = 0;
    int getRequest = 0;

    void on_create() override;
};

}  // namespace kv
