// The main page's alliance-board button: asks once for the number of unread board messages, wears it
// as a badge and opens the board once the count has come.
#pragma once

#include <string>

#include "core/main_page_button.hpp"
#include "core/server_request.hpp"

namespace kv {

class obj_alliance_new_msg : public MainPageButton {
  public:
    static constexpr int kUnlockLevel = 12;
    static constexpr int kOpen = 0, kNoAlliance = 1, kWaiting = 2;

    std::string count;  // the latest reply, "" until one came
    RequestHandle checkAllianceNewMessages;

    obj_alliance_new_msg() : MainPageButton(kUnlockLevel, "spr_alliance_new_msg", kWaiting) {}

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
