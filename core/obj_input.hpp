// The native name prompt; nothing in the game makes one, but while one stands the Start action waits.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_input : public eng::Instance {
  public:
    int prompt = 0;  // id of the open asynchronous prompt, 0 before it opens

    static constexpr const char* kAskName = "Greetings Noble Warrior!!! Please enter your Name:";
    static constexpr int kOpenFrames = 5;

    void on_create() override;
    void on_timer(int k) override;
    void on_dialog(const eng::DialogReply& r) override;
    void on_draw() override {}
};

}  // namespace kv
