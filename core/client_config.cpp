/*
 * Holds the one configuration that cfg() gives out and fills it from key = value text.
 * load_client_config reads the file and parses it straight over cfg(); this is sound because
 * parse_client_config works on a copy and assigns it only after the last line. Error messages gain
 * the line number in the parser and the path in the loader.
 */
#include "core/client_config.hpp"

#include <sstream>

#include "engine/core/text_parse.hpp"

namespace kv {

ClientConfig& cfg() {
    static ClientConfig c;
    return c;
}

bool is_web_address(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

std::string trim_base_address(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool parse_client_config(const std::string& text, ClientConfig& out, std::string* error) {
    // Starting from out's values lets keys the text leaves out keep what they had.
    ClientConfig c = out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::string t = eng::trim(line);
        // Comment signs count only at the start of a line; a "#" after a value is part of that
        // value.
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') continue;
        std::size_t eq = t.find('=');
        if (eq == std::string::npos) return fail("expected key = value");
        std::string key = eng::trim(t.substr(0, eq)), value = eng::trim(t.substr(eq + 1));
        // Set by the address keys alone, which sends them through the shared check below; the
        // token and the publisher id leave it null and skip that check.
        std::string* addr = nullptr;
        if (key == "request_token") {
            if (value.empty()) return fail("empty request_token");
            c.request_token = value;
        } else if (key == "ad_publisher_id") {
            c.ad_publisher_id = value;
        } else if (key == "default_server") {
            addr = &c.default_server;
        } else if (key == "ip_echo") {
            addr = &c.ip_echo;
        } else if (key == "store_page") {
            addr = &c.store_page;
        } else if (key == "portal_page") {
            addr = &c.portal_page;
        } else if (key == "portal2_page") {
            addr = &c.portal2_page;
        } else if (key == "community_page") {
            addr = &c.community_page;
        } else {
            return fail("unknown key " + key);
        }
        if (addr) {
            if (!is_web_address(value)) return fail(key + " is not an http(s) address");
            *addr = key == "default_server" ? trim_base_address(value) : value;
        }
    }
    out = c;
    return true;
}

bool load_client_config(const std::string& path, std::string* error) {
    std::string text;
    if (!eng::read_text_file(path, &text)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string why;
    if (!parse_client_config(text, cfg(), &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace kv
