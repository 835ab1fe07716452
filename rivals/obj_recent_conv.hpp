// The messages screen's list of recent conversations: one row button each, the other player's name and
// the start of the last message.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_recent_conv : public eng::Instance {
  public:
    static constexpr const char* kLoadingText = "Loading Conversations";
    static constexpr const char* kNoConnectionText = "Please check your internet connection...";
    static constexpr const char* kEmptyText = "No Messages Available yet!";
    static constexpr int kRowsTimer = 0;
    // The table: the header line, then one row every kRowHeight; the columns' left edges.
    static constexpr double kHeaderY = 20, kFirstRowY = 70, kRowHeight = 40;
    static constexpr double kButtonX = 50, kNameX = 110, kLastX = 250;

    std::string status;  // shown while there is no list
    std::string list;    // the latest good reply; "" at creation and after a failed one
    RequestHandle getRecCong;

    // The middle of the row of record i.
    static double row_y(int i) { return kFirstRowY + kRowHeight * i; }

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_timer(int k) override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;
};

}  // namespace kv
