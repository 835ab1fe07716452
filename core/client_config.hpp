// The settings the build holds: request token, server and echo addresses, the pages the game opens.
#pragma once

#include <string>

namespace kv {

struct ClientConfig {
    std::string request_token = "kvgat3watch";
    std::string default_server = "http://127.0.0.1:8642";  // no slash at its end
    std::string ip_echo = "http://127.0.0.1:8642/ip";
    std::string store_page = "https://korvandel.example/store";      // the phone's app store
    std::string portal_page = "https://korvandel.example/portal";    // the independent game portal
    std::string portal2_page = "https://korvandel.example/portal2";  // the second game portal
    std::string community_page = "https://korvandel.example/community";
    std::string ad_publisher_id = "0123456789abcdef0123456789abcdef";
};

// The configuration in use (built-in defaults until load_client_config replaces them).
ClientConfig& cfg();

// Reads key = value lines ("#" or ";" starts a comment, "[section]" lines are ignored) over the
// defaults. Unknown keys, a line without "=" and an address that is not http(s) are errors: returns
// false with a message, leaving cfg() unchanged.
bool load_client_config(const std::string& path, std::string* error);
// Parses the text of such a file into out (starting from out's current values).
bool parse_client_config(const std::string& text, ClientConfig& out, std::string* error);

// True for an http:// or https:// address with a host and no blanks.
bool is_web_address(const std::string& url);

// Drops the slashes at the end of a base address, so "/Korvandel/..." can follow it.
std::string trim_base_address(std::string url);

}  // namespace kv
