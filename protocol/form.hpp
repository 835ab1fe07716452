// Form encoding of request bodies: percent-encoding and parsing of key=value&... pairs.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace proto {

// Percent-encodes as HTML form data: letters, digits and "-_.*" stay, a blank becomes "+", every
// other byte becomes %XX (upper-case hex).
std::string url_encode(const std::string& s);
// Reverses url_encode ("+" is a blank; a malformed escape is kept as it stands).
std::string url_decode(const std::string& s);

// Parses a form body in any key order; empty pairs (a leading "&") are skipped. The first value of a
// repeated key wins.
std::map<std::string, std::string> parse_form(const std::string& body);
std::vector<std::pair<std::string, std::string>> parse_form_pairs(const std::string& body);

}  // namespace proto
