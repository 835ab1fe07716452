// A skeleton house on the world map (MapSlotId 1001 to 1004): a monster village that holds gold and
// skeletons, filled from the region lists.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_house_of_skeleton : public eng::Instance {
  public:
    static constexpr int kCount = 4;
    static constexpr int kStillFrame = 2;

    int vid = 0;
    std::string pid, pname, pvillagenbr;
    long long attacked = 0;
    std::string pop = "0", sp = "0";
    std::string X = "0", Y = "0";
    long long isProtected = 0;
    double d = 0;

    void on_create() override;
};

}  // namespace kv
