// A button of the main page: in the main village it removes itself at creation below the level that
// opens it; otherwise it shows its picture, standing still.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class MainPageButton : public eng::Instance {
  public:
    void on_create() override;

  protected:
    // unlock_level: the main village's level it stands from; sprite and frame: its picture at rest.
    MainPageButton(int unlock_level, const char* sprite, int frame = 0)
        : unlock_level_(unlock_level), sprite_(sprite), frame_(frame) {}

  private:
    int unlock_level_;
    const char* sprite_;
    int frame_;
};

}  // namespace kv
