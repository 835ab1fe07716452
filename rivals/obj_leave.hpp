// The Leave button on the player's own alliance's column of the alliance table.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_leave : public eng::Instance {
  public:
    std::string allianceId = "0";

    void on_create() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
