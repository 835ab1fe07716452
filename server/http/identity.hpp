// Device keys: read from "Authorization: Bearer <key>" and kept only as their SHA-256.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvs {

// What the Authorization header says about the caller.
struct CallerKey {
    enum class State { Missing, Invalid, Valid } state = State::Missing;
    std::string hash;  // SHA-256 hex of the key, when valid
};

CallerKey caller_key(std::string_view authorization_header);

std::string sha256_hex(std::string_view data);
// Hex text of n random bytes from the system's generator.
std::string random_hex(std::size_t n);

}  // namespace kvs
