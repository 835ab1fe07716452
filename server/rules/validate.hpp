// Checks for the fields clients send: whole numbers in range, names, ids, addresses and free text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/player_id.hpp"

namespace kvs {

// A whole decimal number in [lo, hi]; nullopt for anything else (blanks, fractions, "+5", overflow).
std::optional<std::int64_t> whole_in(std::string_view text, std::int64_t lo, std::int64_t hi);

// The warrior name: empty, or 4 to 9 letters and digits (A-Z, a-z, 0-9).
bool valid_warrior_name(std::string_view name);
// A player id: the rule the game checks its stored id with.
using proto::valid_player_id;
// A device key as sent after "Bearer ": 16 to 128 characters of letters, digits, "_" and "-".
bool valid_device_key(std::string_view key);
// A push registration id: 1 to 256 characters of letters, digits and "_-:.".
bool valid_push_id(std::string_view id);
// An IPv4 or IPv6 address in text form, at most 45 characters.
bool valid_ip_address(std::string_view text);

// The address in lower case when it is one we can mail: 5 to 100 characters, one "@" with a local
// part before it and a dotted domain after it, and only the characters mail addresses plainly use
// (no blanks, quotes, angle brackets or list delimiters).
std::optional<std::string> normalize_email(std::string_view text);

// Valid UTF-8 without overlong forms or surrogates.
bool valid_utf8(std::string_view text);
// Code points in valid UTF-8.
std::size_t utf8_length(std::string_view text);
// Free text for storage: control characters become blanks and the list delimiters "|" and "~" are
// dropped, so a stored text can never split a list reply.
std::string clean_text(std::string_view text);

// Constant-time comparison for secrets.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace kvs
