// The help screen's controller: it asks the server for one page at a time, retries until the page is
// there, and shows it with its page counter.
#pragma once

#include <string>

#include "core/page_list.hpp"
#include "core/server_request.hpp"

namespace kv {

inline constexpr const char* kWaitForPage = "Please wait for the informations to load...";
inline constexpr const char* kCheckConnection = "Please check your internet connection...";
inline constexpr const char* kPageReady = "Ready";

class obj_info : public PageList {
  public:
    static constexpr int kRetryTimer = 0, kRetryFrames = 30, kPageChangeFrames = 2;

    int pageid = 1;
    int maxpage = 1;
    std::string text = kWaitForPage;  // the status line
    std::string text2;                // the last page reply; empty while no page is at hand
    int count = 0;                    // separators in the last reply
    RequestHandle page;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;

    // Moves to the page by (one forward or back, kept within the pages) and asks for it two frames on.
    void turn_page(int by) override;
};

// Posts the request for one help page; the handle goes to the caller's `page`.
RequestHandle get_info(int page_number);

}  // namespace kv
