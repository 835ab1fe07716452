// The advertising control: starts the service and turns each event it reports into game state.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class AdServiceControl : public eng::Instance {
  public:
    static constexpr int kAdMode = 0;

    std::string ad_publisher_id;
    int ad_mode = kAdMode;

    void on_create() override;
    void on_platform(const eng::PlatformEvent& e) override;
    void on_draw() override {}
};

// What the game does with one advertising event; a type text that names no kind is ignored.
void handle_ad_event(const std::string& type, bool value);

}  // namespace kv
