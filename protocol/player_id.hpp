// What a player id may be, as the game makes it and the server hands it out on log-in.
#pragma once

#include <cstddef>
#include <string_view>

namespace proto {

// 1 to 64 characters of letters, digits, "_" and "-": the guest ids "<n>KV<yyyymmddhhmmss>" and every id
// the server keeps. Anything else (a path, control characters, broken UTF-8, a huge text) is not an id.
bool valid_player_id(std::string_view id);
inline constexpr std::size_t kMostPlayerIdChars = 64;

}  // namespace proto
