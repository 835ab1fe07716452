// The back button of the rankings screen (and of the tasks screen): back to the main page, or a fresh
// game when the hero or the village did not survive. It answers whatever the dialog lock says, except
// on the tasks screen while a paid task's upload is pending.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class objBackFromHighScore : public eng::Instance {
  public:
    static constexpr int kBannerSetting = 1;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;
};

}  // namespace kv
