// The main page's inbox button. Stand-in until the private messages land: its picture and its level lock.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_message_history : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
