/*
 * Encodes and decodes form text and cuts bodies into pairs. Bodies are split at "&" and "=" while
 * still encoded, and only then is each part decoded, so an escaped separator stays inside its
 * value.
 */
#include "protocol/form.hpp"

namespace proto {

namespace {
const char kHex[] = "0123456789ABCDEF";

// Returns -1 for a non-hex character, which url_decode uses to spot a malformed escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_plain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '*';
}
}  // namespace

std::string url_encode(const std::string& s) {
    std::string out;
    out.reserve(s.size() * 3);
    // The byte must be unsigned: a negative char shifted right would index before kHex. Byte 0xC3
    // becomes "%C3".
    for (unsigned char c : s) {
        if (is_plain(c)) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string url_decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            // An escape needs two characters after the "%", so "%4" at the end is copied
            // unchanged.
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            out += char(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parse_form_pairs(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    // With "<=" an empty tail is still visited; the last piece sets start to size + 1, which ends
    // the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c".
            std::size_t eq = pair.find('=');
            if (eq == std::string::npos)
                out.emplace_back(url_decode(pair), std::string());
            else
                out.emplace_back(url_decode(pair.substr(0, eq)), url_decode(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

std::map<std::string, std::string> parse_form(const std::string& body) {
    std::map<std::string, std::string> out;
    for (auto& [k, v] : parse_form_pairs(body)) out.emplace(k, v);  // emplace keeps the first value
    return out;
}

}  // namespace proto
