// The server address lookup at game start, under the waiting indicator; the version check follows it.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_get_url : public eng::Instance {
  public:
    RequestHandle getUrl;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}
};

// Points every later request at a new base address (and the device key with it).
void set_server_link(const std::string& base);

// True for an address the lookup may hand out: http(s), no blanks, no query and no fragment.
bool is_server_address(const std::string& url);

}  // namespace kv
