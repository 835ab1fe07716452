// The main page's battles button: asks for the next battle report not yet seen, marks it seen, shows
// it in a message box, and opens the realm's battle list.
#pragma once

#include <string>
#include <vector>

#include "core/main_page_button.hpp"
#include "core/server_request.hpp"

namespace kv {

// What a report shows: the message box text ("" none) and how many coin sounds follow it.
struct ReportShown {
    bool victory_sound = false;
    std::string text;
    int coins = 0;
};

// The report's form by its first field ("win", "defenderWin", any other word a hit on a village).
ReportShown battle_report(const std::string& report);

class obj_battle_history : public MainPageButton {
  public:
    static constexpr int kUnlockLevel = 12, kCycleFrames = 5;
    static constexpr const char* kLostReport = "lost";

    std::string reply;   // the latest accepted reply
    std::string report;  // the report held from the latest reply with "||"
    RequestHandle CheckNewBattle;

    obj_battle_history() : MainPageButton(kUnlockLevel, "spr_battle_history") {}

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_timer(int k) override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
