// The victory button: shows the experience panel, sends the score, and leads to the main page or the
// rankings once the battle's upload is acknowledged.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_next : public eng::Instance {
  public:
    static constexpr double kX = 320, kY = 240;
    // The rankings follow the wins that raise the level to one of these, for a warrior with a name.
    static bool leads_to_rankings(int lvl, const std::string& name);

    bool released = false;  // a release waits for the upload

    void on_create() override;
    void on_timer(int k) override;
    void on_step() override;
    void on_press() override;
    void on_release() override;
    void on_draw() override;

  private:
    void leave();
};

}  // namespace kv
