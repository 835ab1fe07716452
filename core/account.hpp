// The guest account: a player id made on the device.
#pragma once

#include <string>

namespace kv {

// For "id": a random whole number 0..9000, "KV", then the local time as yyyymmddhhmmss.
std::string generatenewplayer(const std::string& what);

}  // namespace kv
