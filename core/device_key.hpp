// The device's own 256-bit key, made once and sent with every request to the game server.
#pragma once

#include <string>

namespace kv {

// 64 lower-case hex characters from the system's random source (never the seeded game random).
std::string make_device_key();

// True for a key as make_device_key makes it.
bool is_device_key(const std::string& key);

// Reads the key from the settings file, making and storing one when none is kept there, and hands it
// to the transport for requests under `link`.
void setup_device_key();

// Hands the stored key to the transport again for the current `link`.
void hand_device_key_to_transport();

}  // namespace kv
