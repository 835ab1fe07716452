// The CANCEL button of the question dialog, the leave-the-game dialog and the update prompt.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_cancel : public eng::Instance {
  public:
    static constexpr const char* kLabel = "CANCEL";  // written on the button until it has its picture
    // Timer 0 closes the dialog; other objects set it to 1 to close a dialog from outside.
    static constexpr int kCloseTimer = 0;
    static constexpr int kReleaseFrames = 5;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_key_press(eng::Key k) override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    void close();
};

}  // namespace kv
