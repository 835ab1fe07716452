// The registration button of the start screen: ties an e-mail address to the current player id.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_register : public eng::Instance {
  public:
    static constexpr const char* kAskEmail =
        "Please Type your Email in order to access your account from any Mobile or PC";
    static constexpr const char* kAskValidEmail = "Please Type a valid Email!";
    static constexpr const char* kHint = "(Access your account anywhere)";
    // After a wrong address twice, both prompts come back this many frames later.
    static constexpr int kAskAgainFrames = 5;

    void on_create() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    void ask();
};

}  // namespace kv
