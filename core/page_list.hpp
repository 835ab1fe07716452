// A screen's list that pages: what the page arrows turn.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class PageList : public eng::Instance {
  public:
    // Moves by one page forward (1) or back (-1) and asks for it; the list keeps its own bounds.
    virtual void turn_page(int by) = 0;
};

}  // namespace kv
