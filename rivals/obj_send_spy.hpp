// The Spy button of a village's details (what it does comes with the spy report).
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_send_spy : public eng::Instance {
  public:
    std::string Gold;  // the target village's gold, as text

    void on_create() override;
};

}  // namespace kv
