// The YES button: carries out what the open question dialog asks, ends the game from the leave dialog,
// and opens the download page under the update prompt.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_yes : public eng::Instance {
  public:
    static constexpr const char* kLabel = "YES";  // written on the button until it has its picture
    static constexpr int kActTimer = 0;
    // Under the leave dialog the game ends this long after the release, so CANCEL or Back can still win.
    static constexpr int kLeaveFrames = 20;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    void act();
};

}  // namespace kv
