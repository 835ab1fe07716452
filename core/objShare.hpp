// The share button: hands the store page and the player's score to the device's share action.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

// The store page, 42 spaces, then the score.
std::string share_text(const std::string& store_page, long long points);

class objShare : public eng::Instance {
  public:
    static constexpr int kFrameIdle = 0, kFramePressed = 1;

    void on_create() override;
    void on_press() override;
    void on_release() override;
};

}  // namespace kv
