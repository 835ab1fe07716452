// The Message button of a village's details (what it does comes with the private messages).
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_message : public eng::Instance {
  public:
    std::string recieverID;
    std::string recieverName;

    void on_create() override;
};

}  // namespace kv
