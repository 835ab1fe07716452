// The free text of a private message or a board post, as it is stored and shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/rivals_storage.hpp"

namespace kvs {

inline constexpr std::size_t kMaxMessageLength = 300;  // code points

// Valid UTF-8 only; control characters become blanks, the list delimiters "|" and "~" are dropped,
// blanks trimmed at both ends, longer texts cut after kMaxMessageLength code points. nullopt when
// the text is not UTF-8 or nothing is left.
std::optional<std::string> message_text(std::string_view raw);

// An unnamed player's name in the lists.
inline constexpr std::string_view kNoName = "NoName";
std::string shown_name(std::string_view name);

// "<dir>|~|<sender>|~|<text>|~|<YYYY-MM-DD HH:MM>" joined by "~|~", in the given order; dir "0" for
// own_pid's messages, "1" for the others'. "0" when there are none.
std::string message_list(const std::vector<MessageRow>& rows, std::string_view own_pid);

}  // namespace kvs
