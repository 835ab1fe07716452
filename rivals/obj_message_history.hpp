// The main page's inbox button: asks once for the number of unread messages, wears it as a badge and
// opens the messages screen.
#pragma once

#include <string>

#include "core/main_page_button.hpp"
#include "core/server_request.hpp"

namespace kv {

class obj_message_history : public MainPageButton {
  public:
    static constexpr int kUnlockLevel = 9;

    std::string count;  // the latest reply, "" until one came
    RequestHandle CheckNewMessages;

    obj_message_history() : MainPageButton(kUnlockLevel, "spr_message_history") {}

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_release() override;
    void on_draw() override;
};

}  // namespace kv
