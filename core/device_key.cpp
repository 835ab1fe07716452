/*
 * Makes, checks and stores the device key, and picks the base address under which the transport
 * sends it. setup_device_key has to run first: it fills current_key(), and until then
 * hand_device_key_to_transport does nothing. The base is chosen from gs().link at the moment of
 * the call, so a changed link takes effect only when the key is handed over again.
 */
#include "core/device_key.hpp"

#include <cctype>
#include <fstream>
#include <random>

#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"

namespace kv {

std::string make_device_key() {
    unsigned char bytes[32];
    bool filled = false;
    if (std::ifstream f("/dev/urandom", std::ios::binary); f) {
        f.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        // A short read does not count: all 32 bytes are then drawn again from random_device.
        filled = f.gcount() == sizeof bytes;
    }
    if (!filled) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        // High half first, so byte 0xa7 gives "a7" and 32 bytes give the 64 characters
        // is_device_key asks for.
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

// Upper-case hex is refused too, and setup_device_key replaces a stored key that fails here.
bool is_device_key(const std::string& key) {
    if (key.size() != 64) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {
// The key in use, so a settings file that cannot be written still leaves this run signed.
std::string& current_key() {
    static std::string k;
    return k;
}

// The host of an http(s) address in lower case; empty when it names a user ("a@b") or no host.
std::string host_of(const std::string& url) {
    std::size_t start = url.find("://");
    if (start == std::string::npos) return "";
    start += 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.empty() || authority.find('@') != std::string::npos) return "";
    // A bracketed IPv6 host has colons of its own, so it ends at "]": "[::1]:8642" gives "[::1]".
    // With no "]", npos + 1 wraps to 0 and the host comes out empty. The port is dropped, so ports
    // play no part in the comparison.
    std::size_t host_end = authority[0] == '[' ? authority.find(']') + 1 : authority.find(':');
    std::string host = authority.substr(0, host_end);
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

}  // namespace

bool device_key_may_go_to(const std::string& base) {
    if (!is_web_address(base)) return false;
    if (base.rfind("https://", 0) == 0) return true;
    std::string host = host_of(base);
    // Without the empty test, two addresses that yield no host would count as equal.
    return !host.empty() && host == host_of(cfg().default_server);
}

void hand_device_key_to_transport() {
    eng::Game* g = eng::Game::current();
    if (!g || !g->services().http || current_key().empty()) return;
    const std::string& base = device_key_may_go_to(gs().link) ? gs().link : cfg().default_server;
    g->services().http->set_device_key(current_key(), base + "/Korvandel/");
}

void setup_device_key() {
    std::string k = ini_read_string(key::DeviceKey, "");
    if (!is_device_key(k)) {
        k = make_device_key();
        ini_write_string(key::DeviceKey, k);
    }
    current_key() = k;
    hand_device_key_to_transport();
}

}  // namespace kv
