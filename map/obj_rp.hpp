// An alliance rally point on the world map; the map names it rp1 to rp16 in placement order and the
// rally-point loader fills it from the server.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_rp : public eng::Instance {
  public:
    static constexpr int kCount = 16;

    std::string RPID;
    int allianceID = 0;
    std::string name = "RP";
    long long sp = 0;
    long long lvl = 0;

    void on_create() override;
};

}  // namespace kv
