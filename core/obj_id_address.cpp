#include "core/obj_id_address.hpp"

#include <arpa/inet.h>

#include "core/client_config.hpp"
#include "core/game_state.hpp"

namespace kv {

bool is_ip_address(const std::string& text) {
    if (text.empty() || text.size() > 45 || text.find('\0') != std::string::npos) return false;
    unsigned char buf[16];
    return inet_pton(AF_INET, text.c_str(), buf) == 1 || inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

void obj_id_address::on_create() {
    handle = get_request(cfg().ip_echo);
}

void obj_id_address::on_http(const eng::HttpReply& r) {
    if (!handle.ok(r)) return;
    // Echo services end their answer with a line break; anything that is not an address is dropped.
    std::string t = r.text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
    if (is_ip_address(t)) gs().ipaddress = t;
    destroy();
}

}  // namespace kv
