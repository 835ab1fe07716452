// The way back from the alliance rankings to the main page: its button, Escape and the Back key.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_back_from_alliance_ranking : public eng::Instance {
  public:
    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;
};

}  // namespace kv
