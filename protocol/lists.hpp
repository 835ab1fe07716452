// Splitting of reply texts: string_split and the four list formats the game reads.
#pragma once

#include <string>
#include <vector>

namespace proto {

// Splits text at every occurrence of delim (one or more characters, left to right, no overlap).
// drop == 0 keeps empty pieces in place (always occurrences + 1 pieces); any other value drops them.
std::vector<std::string> string_split(const std::string& delim, const std::string& text, int drop);

// Occurrences of needle in text, left to right without overlap; 0 for an empty needle.
int string_count(const std::string& needle, const std::string& text);

using Records = std::vector<std::vector<std::string>>;

// Records "|", fields ","; empty when the text holds no "|" (readers act only on a real list).
Records split_pipe_comma(const std::string& text);
// Records "~", fields "|"; every piece is kept, so readers pick by field count.
Records split_tilde_pipe(const std::string& text);
// Records "~|~", fields "|~|" (messages); empty pieces kept.
Records split_tilde_pipe_tilde(const std::string& text);
// Every record ends with "|", fields "-" (rankings): empty records dropped, empty fields kept.
Records split_dash_fields(const std::string& text);

}  // namespace proto
