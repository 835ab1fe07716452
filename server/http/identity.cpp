/*
 * Turns a request's Authorization header into a caller state and key hash, and makes hex text from
 * hashes and random bytes. caller_key lets only a valid key reach sha256_hex, so the plain key is
 * no part of its result. sha256_hex and random_hex both hand their raw bytes to hex, which writes
 * two lowercase digits per byte.
 */
#include "server/http/identity.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "server/rules/validate.hpp"

namespace kvs {

namespace {

std::string hex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}

}  // namespace

CallerKey caller_key(std::string_view header) {
    CallerKey k;
    if (header.empty()) return k;
    // From here on a header was sent, so an early return reports Invalid with an empty hash, not
    // Missing.
    k.state = CallerKey::State::Invalid;
    constexpr std::string_view prefix = "Bearer ";
    if (!header.starts_with(prefix)) return k;
    std::string_view key = header.substr(prefix.size());
    if (!valid_device_key(key)) return k;
    k.state = CallerKey::State::Valid;
    k.hash = sha256_hex(key);
    return k;
}

std::string sha256_hex(std::string_view data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Fetched once: an implicit fetch on every call takes a lock all request threads share.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!sha256 || EVP_Digest(data.data(), data.size(), md, &len, sha256, nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(md, len);
}

std::string random_hex(std::size_t n) {
    std::vector<unsigned char> buf(n);
    if (RAND_bytes(buf.data(), static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes");
    return hex(buf.data(), n);
}

}  // namespace kvs
