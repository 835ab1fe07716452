// The log-in button of the start screen: asks for an e-mail and restores the account registered to it.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_login : public eng::Instance {
  public:
    static constexpr const char* kAskEmail = "Type your Mail and access your Account";
    static constexpr const char* kWrongFormat = "Wrong Format!";

    void on_create() override;
    void on_release() override;
};

}  // namespace kv
