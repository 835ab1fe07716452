// A JSON reader that turns an object into a key -> value map and never throws.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace proto {

// One decoded value: its text (strings unquoted, numbers and literals as written) and whether it
// was a JSON string.
struct JsonValue {
    std::string text;
    bool is_string = false;
    // The value as a whole number: a number, or a string holding one; nullopt otherwise
    // (fractions are cut toward zero; out-of-range values give nullopt).
    std::optional<long long> whole() const;
    std::optional<double> number() const;
};

using JsonMap = std::map<std::string, JsonValue>;

// Decodes a JSON object's top-level keys; nested objects and arrays keep their JSON text.
// nullopt when the text is not one JSON object.
std::optional<JsonMap> json_decode(const std::string& text);

// Parses a whole decimal number (optional leading "-"), the whole text; nullopt otherwise.
std::optional<long long> parse_whole(const std::string& s);

}  // namespace proto
