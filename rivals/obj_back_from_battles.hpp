// The battle list's back button: to the main page, the banner hidden on the way.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_back_from_battles : public eng::Instance {
  public:
    void on_create() override;
    void on_timer(int k) override;
    void on_press() override;
    void on_release() override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;
};

}  // namespace kv
