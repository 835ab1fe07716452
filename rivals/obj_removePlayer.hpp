// The throw-out button beside a member of lower rank, for the Leader and the First Officer.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_removePlayer : public eng::Instance {
  public:
    static constexpr const char* kThrowOut = "throwOut";

    std::string allianceId = "0";
    int position = 0;
    std::string name;

    void on_create() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
