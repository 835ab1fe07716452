/*
 * Checks client input and, for mail addresses and free text, returns the normalised form to use
 * from then on. The character checks work on single bytes and admit only ASCII, so the lengths
 * they test in bytes are also lengths in characters. Free text may hold any UTF-8: valid_utf8
 * comes first, because utf8_length counts correctly only on valid input.
 */
#include "server/rules/validate.hpp"

#include <arpa/inet.h>

#include <charconv>

namespace kvs {

namespace {

bool alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool all_of(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

bool id_char(char c) {
    return alnum(c) || c == '_' || c == '-';
}
bool push_char(char c) {
    return id_char(c) || c == ':' || c == '.';
}

}  // namespace

std::optional<std::int64_t> whole_in(std::string_view text, std::int64_t lo, std::int64_t hi) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars skips no blanks and stops at the first character it cannot use, so the end test
    // refuses "12a" and "1.5"; overflow shows up in ec.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

bool valid_warrior_name(std::string_view name) {
    return name.empty() || (name.size() >= 4 && name.size() <= 9 && all_of(name, alnum));
}

bool valid_device_key(std::string_view key) {
    return key.size() >= 16 && key.size() <= 128 && all_of(key, id_char);
}

bool valid_push_id(std::string_view id) {
    return !id.empty() && id.size() <= 256 && all_of(id, push_char);
}

bool valid_ip_address(std::string_view text) {
    if (text.empty() || text.size() > 45) return false;
    // inet_pton needs a terminating null, which a string_view does not promise.
    std::string s(text);
    // 16 bytes hold an IPv6 address, the larger of the two forms.
    unsigned char buf[16];
    return inet_pton(AF_INET, s.c_str(), buf) == 1 || inet_pton(AF_INET6, s.c_str(), buf) == 1;
}

std::optional<std::string> normalize_email(std::string_view text) {
    if (text.size() < 5 || text.size() > 100) return std::nullopt;
    auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
    auto local_ok = [](char c) {
        return alnum(c) || std::string_view(".!#$%&'*+/=?^_`{}-").find(c) != std::string_view::npos;
    };
    for (char c : local)
        if (!local_ok(c)) return std::nullopt;
    if (domain.empty() || domain.front() == '.' || domain.front() == '-' || domain.back() == '.' ||
        domain.find('.') == std::string_view::npos || domain.find("..") != std::string_view::npos)
        return std::nullopt;
    for (char c : domain)
        if (!(alnum(c) || c == '.' || c == '-')) return std::nullopt;
    std::string out(text);
    // Lowers the local part as well, so addresses differing only in case come out equal.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // i + n is the last byte of the sequence, so a character cut off at the end is refused
        // before it is read.
        if (i + static_cast<std::size_t>(n) >= s.size()) return false;
        for (int k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static const std::uint32_t min_cp[] = {0, 0x80, 0x800, 0x10000};
        // Each length has a least code point: the bytes C0 80 decode to 0, below 0x80, and are
        // refused as overlong.
        if (cp < min_cp[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string clean_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; unsigned keeps UTF-8 intact.
        auto u = static_cast<unsigned char>(c);
        if (c == '|' || c == '~') continue;
        out += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    return out;
}

bool same_secret(std::string_view a, std::string_view b) {
    // Differences are gathered instead of returning at the first one, so the time does not tell
    // where two equally long texts part. Unequal lengths set a bit that nothing clears.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace kvs
