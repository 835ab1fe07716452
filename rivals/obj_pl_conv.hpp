// A row button of the conversation list: opens that conversation in place of the list.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_pl_conv : public eng::Instance {
  public:
    std::string pid;    // the other player's id, letters and digits only
    std::string pname;  // his name

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
