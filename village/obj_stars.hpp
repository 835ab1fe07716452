// The rank stars at the top right of the main page, with the experience label and the level.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_stars : public eng::Instance {
  public:
    static constexpr double kX = 520, kY = 7;

    void on_create() override;
    void on_draw() override;
};

// Stars for an experience: one for each of the first five promotion limits reached.
int stars_for_experience(double experience);

}  // namespace kv
