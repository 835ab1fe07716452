#include "core/device_key.hpp"

#include <fstream>
#include <random>

#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"

namespace kv {

std::string make_device_key() {
    unsigned char bytes[32];
    bool filled = false;
    if (std::ifstream f("/dev/urandom", std::ios::binary); f) {
        f.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        filled = f.gcount() == sizeof bytes;
    }
    if (!filled) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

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
}  // namespace

void hand_device_key_to_transport() {
    eng::Game* g = eng::Game::current();
    if (!g || !g->services().http || current_key().empty()) return;
    g->services().http->set_device_key(current_key(), gs().link + "/Korvandel/");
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
