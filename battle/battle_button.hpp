// A battle button: pressed image and click on press; the release acts.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class BattleButton : public eng::Instance {
  public:
    void on_press() override;
    void on_draw() override;

  protected:
    // Puts up the button's image at frame 0, not animated; the label stands on a stand-in image.
    void look(const char* sprite, const char* label);

  private:
    const char* label_ = "";
};

}  // namespace kv
