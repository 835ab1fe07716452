// Asks the address echo for the device's public address, sent with every upload.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_id_address : public eng::Instance {
  public:
    RequestHandle handle;

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}
};

// True for an IPv4 or IPv6 address of at most 45 characters.
bool is_ip_address(const std::string& text);

}  // namespace kv
