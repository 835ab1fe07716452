// The waiting indicator: holds the dialog lock and blocks input while the game waits for the server.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_waiting : public eng::Instance {
  public:
    std::string text;  // the line under the image

    static constexpr const char* kShortText = "Please Wait...";
    static constexpr const char* kLongText = "RETREIVING DATA, please wait...";
    // In front of every screen's objects, the open dialog and the battle's panel included.
    static constexpr int kDepth = -1000;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_draw() override;
    void on_destroy() override;
};

// "yes" puts one indicator up at the room's centre; any other text removes every indicator.
void ShowWaiting(const std::string& what);

}  // namespace kv
