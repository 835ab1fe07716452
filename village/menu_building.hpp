// A building of the village screen that opens a menu: the market and the barrack. A press shows it
// pressed; the release opens its menu while no menu or dialog stands.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class MenuBuilding : public eng::Instance {
  public:
    void on_create() override;
    void on_press() override;
    void on_release() override;

  protected:
    MenuBuilding(const char* sprite, const char* menu, void (*open)())
        : sprite_(sprite), menu_(menu), open_(open) {}

  private:
    const char* sprite_;
    const char* menu_;
    void (*open_)();
};

}  // namespace kv
