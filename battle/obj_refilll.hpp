// One arrow of the video reward, flying from the top of the screen down to the hero; it counts as it lands.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_refilll : public eng::Instance {
  public:
    static constexpr double kSpeed = 10;

    void on_create() override;
    void on_end_step() override;
    void on_path_end() override;
};

}  // namespace kv
