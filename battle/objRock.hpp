// A rock the tower throws at a walker in its range.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class objRock : public eng::Instance {
  public:
    void on_create() override;
};

}  // namespace kv
