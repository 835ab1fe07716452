/*
 * Loads text and breaks it into trimmed strings, words and numbers. The number parsers accept a
 * string only if the conversion ends exactly at its end, and they write the result only after
 * every check has passed.
 */
#include "engine/core/text_parse.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

template <class T>
bool parse_whole(const std::string& s, T* out) {
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Both tests are needed: "12x" converts without error but stops at the x, while a value too
    // large for T is reported in ec.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *out = v;
    return true;
}

}  // namespace

bool read_text_file(const std::string& path, std::string* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    *out = ss.str();
    return true;
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool parse_int(const std::string& s, int* out) {
    return parse_whole(s, out);
}

bool parse_int(const std::string& s, long long* out) {
    return parse_whole(s, out);
}

bool parse_real(const std::string& s, double* out) {
    // strtod stops at once on an empty string, which is also its end, so the check below would
    // accept it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old value would
    // look like a failure.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace eng
