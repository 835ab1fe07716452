// The guest account: a player id made on the device, the e-mail check, and the modal prompts of
// registration and log-in.
#pragma once

#include <string>

namespace kv {

// For "id": a random whole number 0..9000, "KV", then the local time as yyyymmddhhmmss.
std::string generatenewplayer(const std::string& what);

// 5 to 39 characters, one "@" with text before it, a domain with a dot that has text on both sides,
// and no blanks or control characters. Any domain will do, in any letter case.
bool email_is_valid(const std::string& address);

// The platform's modal message box; nothing happens without one.
void show_message(const std::string& text);
// The platform's modal text prompt; without one (or when it is closed) the empty text.
std::string get_string(const std::string& question, const std::string& def);

}  // namespace kv
