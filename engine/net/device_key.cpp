/*
 * Compares plain text, case included, then checks the character after the match; an empty prefix
 * matches no URL.
 */
#include "engine/net/device_key.hpp"

namespace eng {

bool goes_to_server(const std::string& url, const std::string& server_prefix) {
    if (server_prefix.empty() || url.compare(0, server_prefix.size(), server_prefix) != 0) return false;
    if (server_prefix.back() == '/' || url.size() == server_prefix.size()) return true;
    char next = url[server_prefix.size()];
    return next == '/' || next == '?' || next == '#';
}

}  // namespace eng
