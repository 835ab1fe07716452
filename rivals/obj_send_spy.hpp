// The Spy button of another player's village details: for 1000 gold it names the bracket of the
// village's gold, closes the dialog and uploads the village.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

// The report for a village holding that much gold, the bound belonging to the higher bracket.
const char* spy_report(long long gold);

class obj_send_spy : public eng::Instance {
  public:
    static constexpr long long kPrice = 1000;
    static constexpr const char* kRefusal = "You dont have enough Gold to send a Spy!";
    static constexpr int kFadeFrames = 5;
    static constexpr double kFadeStep = 0.05;

    std::string Gold = "0";  // the target village's gold, as text
    double fade = 0;         // the refusal text's fade, 1 when pressed without the gold

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
