#include "protocol/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace proto {

namespace {

bool is_ws(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The decimal grammar of a JSON number: -?digits(.digits)?([eE][+-]?digits)?
bool is_decimal(const std::string& s) {
    std::size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    std::size_t d = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == d) return false;
    if (i < n && s[i] == '.') {
        std::size_t f = ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == f) return false;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t e = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == e) return false;
    }
    return i == n;
}

constexpr std::size_t npos = std::string::npos;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One past the closing quote of the string opening at i, or npos when it is not a valid JSON string
// (escapes, control characters and UTF-8 are checked by the library on the short span).
std::size_t scan_string(const std::string& t, std::size_t i) {
    std::size_t j = i + 1;
    for (; j < t.size(); ++j) {
        if (t[j] == '\\')
            ++j;
        else if (t[j] == '"')
            break;
    }
    if (j >= t.size()) return npos;
    ++j;
    if (!nlohmann::json::accept(std::string_view(t).substr(i, j - i))) return npos;
    return j;
}

// One past a number or literal starting at i, or npos.
std::size_t scan_scalar(const std::string& t, std::size_t i) {
    for (const char* lit : {"true", "false", "null"}) {
        std::string_view l(lit);
        if (t.compare(i, l.size(), l) == 0) return i + l.size();
    }
    std::size_t j = i;
    if (j < t.size() && t[j] == '-') ++j;
    if (j >= t.size() || !is_digit(t[j])) return npos;
    if (t[j] == '0')
        ++j;  // no leading zeros
    else
        while (j < t.size() && is_digit(t[j])) ++j;
    if (j < t.size() && t[j] == '.') {
        std::size_t f = ++j;
        while (j < t.size() && is_digit(t[j])) ++j;
        if (j == f) return npos;
    }
    if (j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
        ++j;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t e = j;
        while (j < t.size() && is_digit(t[j])) ++j;
        if (j == e) return npos;
    }
    return j;
}

// One past the JSON value starting at i (after blanks), or npos. Nesting is kept on a stack of our own,
// so a reply nested a million deep cannot exhaust the call stack. Numbers are checked by grammar only:
// a value too large for a double is still a value, and reads later as no number.
std::size_t scan_value(const std::string& t, std::size_t i) {
    enum class Expect { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose };
    std::vector<char> open;
    Expect e = Expect::Value;
    while (true) {
        while (i < t.size() && is_ws(t[i])) ++i;
        if (i >= t.size()) return npos;
        char c = t[i];
        bool value_done = false;
        switch (e) {
            case Expect::Value:
            case Expect::ValueOrClose:
                if (e == Expect::ValueOrClose && c == ']') {
                    open.pop_back();
                    ++i;
                    value_done = true;
                } else if (c == '{' || c == '[') {
                    open.push_back(c);
                    ++i;
                    e = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
                } else {
                    i = c == '"' ? scan_string(t, i) : scan_scalar(t, i);
                    if (i == npos) return npos;
                    value_done = true;
                }
                break;
            case Expect::Key:
            case Expect::KeyOrClose:
                if (e == Expect::KeyOrClose && c == '}') {
                    open.pop_back();
                    ++i;
                    value_done = true;
                } else {
                    if (c != '"') return npos;
                    i = scan_string(t, i);
                    if (i == npos) return npos;
                    e = Expect::Colon;
                }
                break;
            case Expect::Colon:
                if (c != ':') return npos;
                ++i;
                e = Expect::Value;
                break;
            case Expect::CommaOrClose:
                if (c == ',') {
                    ++i;
                    e = open.back() == '{' ? Expect::Key : Expect::Value;
                } else if (c == (open.back() == '{' ? '}' : ']')) {
                    open.pop_back();
                    ++i;
                    value_done = true;
                } else {
                    return npos;
                }
                break;
        }
        if (value_done) {
            if (open.empty()) return i;
            e = Expect::CommaOrClose;
        }
    }
}

std::string unquote(const std::string& t, std::size_t from, std::size_t to) {
    auto j = nlohmann::json::parse(std::string_view(t).substr(from, to - from), nullptr, false);
    return j.is_string() ? j.get<std::string>() : std::string();
}

std::optional<JsonMap> decode(const std::string& t) {
    // Cut the object into its top-level values by hand, so numbers and nested values keep the exact text
    // the server wrote.
    std::size_t i = 0;
    auto ws = [&] {
        while (i < t.size() && is_ws(t[i])) ++i;
    };
    ws();
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    ++i;
    JsonMap out;
    ws();
    bool empty = i < t.size() && t[i] == '}';
    if (empty) ++i;
    while (!empty) {
        ws();
        if (i >= t.size() || t[i] != '"') return std::nullopt;
        std::size_t kend = scan_string(t, i);
        if (kend == npos) return std::nullopt;
        std::string key = unquote(t, i, kend);
        i = kend;
        ws();
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        ++i;
        ws();
        std::size_t vstart = i, vend = scan_value(t, i);
        if (vend == npos) return std::nullopt;
        JsonValue v;
        if (t[vstart] == '"') {
            v.text = unquote(t, vstart, vend);
            v.is_string = true;
        } else {
            v.text = t.substr(vstart, vend - vstart);
        }
        out[key] = std::move(v);  // a repeated key: the last one counts, as in most readers
        i = vend;
        ws();
        if (i >= t.size()) return std::nullopt;
        if (t[i] == '}') {
            ++i;
            break;
        }
        if (t[i] != ',') return std::nullopt;
        ++i;
    }
    ws();
    if (i != t.size()) return std::nullopt;  // exactly one object
    return out;
}

}  // namespace

std::optional<long long> parse_whole(const std::string& s) {
    if (s.empty() || s[0] == '+') return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> JsonValue::number() const {
    if (!is_decimal(text)) return std::nullopt;
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<long long> JsonValue::whole() const {
    if (auto w = parse_whole(text)) return w;  // exact for every integer, also beyond 2^53
    auto d = number();
    if (!d) return std::nullopt;
    double t = std::trunc(*d);
    // -2^63 fits, 2^63 does not.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) return std::nullopt;
    return static_cast<long long>(t);
}

std::optional<JsonMap> json_decode(const std::string& text) {
    try {
        return decode(text);
    } catch (...) {
        // A reply from the network must never take the game down.
        return std::nullopt;
    }
}

}  // namespace proto
