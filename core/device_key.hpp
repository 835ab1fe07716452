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

// Hands the stored key to the transport again for the current `link`, when the key may go there;
// otherwise it stays with the configured server.
void hand_device_key_to_transport();

// The key may go to a base address on the configured server's host, or to any https address: a
// plain-http lookup reply could otherwise be rewritten on the way to send the key anywhere.
bool device_key_may_go_to(const std::string& base);

}  // namespace kv
