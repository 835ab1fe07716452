// The guest account: a player id made on the device, the e-mail check, and the modal prompts of
// registration and log-in.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

// For "id": a random whole number 0..9000, "KV", then the local time as yyyymmddhhmmss.
std::string generatenewplayer(const std::string& what);

// A guest id can be taken already: claimed by someone else, or made by another game in the same
// second. Until the id has had one accepted download, the server's word that it belongs to another
// device makes the game forget it and start again, so that the start makes a new guest id. The id
// of a player with a registered address is never replaced.
bool guest_id_replaceable();
void note_download_accepted();
void start_again_as_new_guest();

// 5 to 39 characters, one "@" with text before it, a domain with a dot that has text on both sides,
// and no blanks or control characters. Any domain will do, in any letter case.
bool email_is_valid(const std::string& address);

// The platform's modal message box; nothing happens without one. A text longer than the box can show
// (a server's message can be anything) is cut to fit_message_box's size.
void show_message(const std::string& text);
// At most kMessageMostLines lines ("#" breaks a line) and kMessageMostChars characters; a text that
// was cut ends in "...". Never splits a UTF-8 character.
std::string fit_message_box(const std::string& text);
inline constexpr int kMessageMostLines = 12;
inline constexpr std::size_t kMessageMostChars = 600;
// The platform's modal text prompt; without one (or when it is closed) the empty text.
std::string get_string(const std::string& question, const std::string& def);

}  // namespace kv
