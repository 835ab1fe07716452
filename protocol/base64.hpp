// Base64 with the standard alphabet and padding.
#pragma once

#include <optional>
#include <string>

namespace proto {

std::string base64_encode(const std::string& bytes);
// nullopt on a character outside the alphabet or bad padding.
std::optional<std::string> base64_decode(const std::string& text);

}  // namespace proto
